/*
 * Shows a household's CSV report two ways side by side and writes it to a file. build() asks
 * CsvReport for the current household's lines and keeps them in m_report. For each line it adds
 * the raw record to the right-hand list and, to the left-hand list, an item that carries only the
 * line's kind and fields under two custom roles. ReportRowDelegate paints those items from a fixed
 * table of row styles. writeCsv() encodes the kept m_report, so it writes exactly the lines that
 * build() last showed.
 */
#include "ReportPanel.h"

#include "AppState.h"
#include "Controls.h"
#include "Guarded.h"
#include "output/PictureFile.h"
#include "system/FileNames.h"

#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>

namespace {

// Roles set by build() and read back by the delegate. The two must differ, or the fields would
// overwrite the kind.
constexpr int KindRole = Qt::UserRole;
constexpr int FieldsRole = Qt::UserRole + 1;

using CsvReport::Kind;

// One text field of a row style: its x and width in the style's 1080 units, and whether
// it is centred.
struct Column {
    double x;
    double width;
    bool centred;
};

// A row style of the formatted report: where its texts stand and how they look.
struct RowStyle {
    std::vector<Column> columns;
    QRgb text;
    bool header;
    QStringList titles;     // a header shows its own titles
    std::vector<int> shown; // the line's fields shown in the columns, in order
};

// Looks up a style by the kind's integer value, so the order of the entries in styles must match
// the order of CsvReport::Kind. The two agency header rows share one column layout and differ only
// in their titles.
const RowStyle &styleOf(Kind kind)
{
    static const std::vector<Column> agencyHeader{{5, 174, true}, {221, 176, true}, {477, 590, true}};
    static const RowStyle styles[] = {
        {agencyHeader,
         0xFF4B50E6,
         true,
         {QStringLiteral("世帯との関係機関"), QStringLiteral("名称"), QStringLiteral("関係")},
         {}},
        {{{5, 174, true}, {221, 251, true}, {477, 590, false}}, 0xFF515151, false, {}, {0, 1, 2}},
        {agencyHeader,
         0xFF4B50E6,
         true,
         {QStringLiteral("個人の関係機関"), QStringLiteral("名称"), QStringLiteral("関係")},
         {}},
        {{{20, 174, false}, {221, 251, true}, {477, 590, false}}, 0xFF515151, false, {}, {0, 1, 2}},
        {{{20, 159, true}, {181.5, 66.5, true}, {275.5, 120.5, true}, {399.5, 56.5, true}, {468, 589, true}},
         0xFF4B50E6,
         true,
         {QStringLiteral("氏名（※メイン）"), QStringLiteral("性別"), QStringLiteral("生年月日"), QStringLiteral("年齢"),
          QStringLiteral("注釈")},
         {}},
        {{{20, 159, false}, {181, 66.5, true}, {275, 120.5, false}, {400, 56.5, true}, {468, 589, false}},
         0xFF3C3C3C,
         false,
         {},
         {0, 1, 2, 3, 4}},
        // A relation line, indented: only the related party and the relation.
        {{{221, 176, true}, {410, 165, true}}, 0xFF515151, false, {}, {1, 2}},
    };
    return styles[int(kind)];
}

class ReportRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const RowStyle &style = styleOf(Kind(index.data(KindRole).toInt()));
        const QStringList fields = index.data(FieldsRole).toStringList();
        const QRect row = option.rect;
        // Every x and width is multiplied by the row width over 1080. On a 540-pixel row, for
        // example, the third column of an agency line starts at 477 × 0.5 = 238.5 and is 295 wide.
        const double scale = row.width() / 1080.0;
        painter->save();
        if (style.header) {
            painter->fillRect(row, QColor::fromRgba(0xFFEFF6FE));
            painter->setPen(QColor::fromRgba(0xFFBCB8B8));
            painter->drawRect(row.adjusted(0, 0, -1, -1));
        } else {
            painter->fillRect(row, QColor(255, 255, 255, 178));
        }
        QFont font = option.font;
        // The font follows the same scale but never drops below 8 pixels: at scale 0.5, 14 × 0.5
        // gives 7, which is raised to 8.
        font.setPixelSize(std::max(8, int(14 * scale)));
        painter->setFont(font);
        painter->setPen(QColor::fromRgba(style.text));
        for (size_t i = 0; i < style.columns.size(); ++i) {
            const Column &c = style.columns[i];
            // A header draws its own titles, and a data row draws field shown[i] in column i.
            // QStringList::value returns an empty string for an index out of range, so a line with
            // too few fields leaves its columns blank.
            const QString text = style.header             ? style.titles.value(int(i))
                                 : i < style.shown.size() ? fields.value(style.shown[i])
                                                          : QString();
            const QRectF box(row.left() + c.x * scale, row.top(), c.width * scale, row.height());
            painter->drawText(box, (c.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter, text);
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // Every row is 31 pixels high, which matches the uniform item sizes the list is told to
        // assume.
        return {option.rect.width(), 31};
    }
};

} // namespace

ReportPanel::ReportPanel(QWidget *surface, Database &db, Ui &ui, const AppState &state)
    : QFrame(surface), m_db(db), m_ui(ui), m_state(state)
{
    using namespace Controls;
    place(this, "TyouhyouPanel", {8, 4, 1496, 882});
    setStyleSheet(QStringLiteral("QFrame#TyouhyouPanel { background: #fdfdf2; border: 1px solid #b4b4b4; }"));
    label(this, "Tyouhyou_Setai_Label", QStringLiteral("世帯"), {24, 16, 40, 30});
    m_household = edit(this, "Tyouhyou_Setai", 100, {66, 16, 300, 30});
    m_household->setReadOnly(true);
    auto *write = button(this, "Button20", QStringLiteral("CSV出力"), {384, 12, 140, 38});
    // Beside the save: the report in UTF-8 for names that Shift_JIS cannot hold.
    m_utf8 = place(new QCheckBox(QStringLiteral("UTF-8で保存"), this), "CsvUtf8_CHK", {536, 16, 160, 30});
    auto *closeIcon = Controls::closeIcon(this, "Image8", {1476, 11, 14, 14});

    m_rows = place(new QListWidget(this), "SetaiTyouhyou", {24, 60, 1084, 800});
    m_rows->setItemDelegate(new ReportRowDelegate(m_rows));
    m_rows->setUniformItemSizes(true);
    m_lines = place(new QListWidget(this), "CSV_ListBox", {1120, 60, 356, 800});

    connect(write, &QPushButton::clicked, this, &ReportPanel::writeCsv);
    connect(closeIcon, &QToolButton::clicked, this, &QWidget::hide);
    hide();
}

void ReportPanel::build()
{
    // With no person selected on the genogram there is nothing to report, so the panel is not
    // shown and the old lists stay as they were.
    if (m_state.genogram.targetName().isEmpty()) {
        m_ui.information(QStringLiteral("対象を選択してください。"));
        return;
    }
    m_household->setText(m_state.householdName);
    show();
    raise();
    m_rows->clear();
    m_lines->clear();
    // The old report is dropped first. If building fails inside guarded, both lists and m_report
    // stay empty, so a later CSV output cannot carry a previous household's lines.
    m_report.clear();
    guarded(m_ui, [&] { m_report = CsvReport::build(m_db, m_state.householdId, m_state.clock.now()); });
    for (const CsvReport::Line &line : m_report) {
        m_lines->addItem(CsvReport::record(line));
        auto *row = new QListWidgetItem(m_rows);
        row->setData(KindRole, int(line.kind));
        row->setData(FieldsRole, line.fields);
    }
}

void ReportPanel::writeCsv()
{
    // The proposed name is built from the household name made fit for a file name and from today's
    // date, and it is placed in the current directory.
    const QString proposed = QDir::current().filePath(
        CsvReport::proposedFileName(FileNames::safe(m_household->text()), m_state.clock.today()));
    const QString path = m_ui.saveFileName(proposed, QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    // The UTF-8 output keeps every character, so this branch ends without the loss note.
    if (m_utf8->isChecked()) {
        guarded(m_ui, [&] { PictureFile::writeFile(CsvReport::encodeUtf8(m_report), path); });
        return;
    }
    const bool written = guarded(m_ui, [&] { PictureFile::writeFile(CsvReport::encode(m_report), path); });
    // Said after the file is there, so that nobody takes the "?" for what was typed.
    const auto losses = CsvReport::losses(m_report);
    // The note appears only when the write succeeded and at least one character could not be held
    // in Shift_JIS.
    if (written && !losses.empty())
        m_ui.information(QStringLiteral("Shift_JIS で表せない文字を「?」にして保存しました。\n") +
                         CsvReport::describe(losses) +
                         QStringLiteral("\nそのまま残すには「UTF-8で保存」を選んで保存し直してください。"));
}
