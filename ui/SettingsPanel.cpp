/*
 * Builds the settings panel and stores each change in the database as soon as it is made. The
 * category and item lists keep each row's id under ValueRole. Picking a category records its id
 * and label and reloads its items; adding or removing an item stores the change, emits
 * choicesChanged on success and reloads the list. The generation and picture-format groups store
 * when a button is toggled on, and the clipboard size edits store when they lose focus. open()
 * loads all of these from the rows with the groups' signals blocked, and database calls run inside
 * guarded.
 */
#include "SettingsPanel.h"

#include "Controls.h"
#include "Guarded.h"
#include "MailDialog.h"
#include "data/Settings.h"

#include <QButtonGroup>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace {

// The role under which fill() keeps each entry's value; the click handlers read it back as the
// category or item id.
constexpr int ValueRole = Qt::UserRole;

// The "ListBoxCategry" rows: 20 high, the text at size 15 in dark grey.
QListWidget *categoryStyleList(QWidget *parent, const char *name, const QRect &rect)
{
    auto *list = Controls::place(new QListWidget(parent), name, rect);
    // The selector names this list's own object name, so the text colour does not spill into other
    // widgets.
    list->setStyleSheet(QStringLiteral("QListWidget#%1 { color: #3c3c3c; }").arg(QLatin1String(name)));
    QFont font = list->font();
    font.setPixelSize(15);
    list->setFont(font);
    return list;
}

void fill(QListWidget *list, const std::vector<Settings::Entry> &entries)
{
    list->clear();
    for (const Settings::Entry &entry : entries) {
        auto *item = new QListWidgetItem(entry.label, list);
        item->setData(ValueRole, entry.value);
        item->setSizeHint(QSize(0, 20));
    }
}

// Calls `left` whenever the edit loses the focus.
class FocusLeft : public QObject {
public:
    // The filter is made a child of the edit, so Qt deletes it with the edit and its callback
    // never outlives it.
    FocusLeft(QObject *edit, std::function<void()> left) : QObject(edit), m_left(std::move(left))
    {
        edit->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            m_left();
        // Returning false lets the focus-out event go on to the edit, so the filter only observes
        // it.
        return false;
    }

private:
    std::function<void()> m_left;
};

} // namespace

SettingsPanel::SettingsPanel(QWidget *surface, Database &db, Ui &ui, QString mailIni)
    : QFrame(surface), m_db(db), m_ui(ui), m_mailIni(std::move(mailIni))
{
    using namespace Controls;
    place(this, "Settei_PNL", {268, 34, 769, 706});
    setStyleSheet(QStringLiteral("QFrame#Settei_PNL { background: white; border: 1px solid #b4b4b4; }"));
    auto *closeIcon = Controls::closeIcon(this, "Image20", {745, 6, 16, 16});
    connect(closeIcon, &QToolButton::clicked, this, &QWidget::hide);

    buildLists();
    buildChoices();
    buildHelp();
    hide();
}

void SettingsPanel::buildLists()
{
    using namespace Controls;
    label(this, "Label_Koumoku", QStringLiteral("表示項目設定"), {20, 10, 200, 26});
    m_categories = categoryStyleList(this, "Category_list", {20, 40, 287, 300});
    button(this, "Rectangle98", QStringLiteral("削除"), {20, 346, 100, 30})->setEnabled(false);
    m_items = categoryStyleList(this, "Koumoku_List", {330, 40, 287, 300});
    m_newItem = edit(this, "KOUMOKU", 200, {330, 346, 287, 30});
    auto *add = button(this, "ReBtn35", QStringLiteral("項目追加"), {630, 346, 120, 30});
    auto *remove = button(this, "ReBtnR1", QStringLiteral("削除"), {630, 40, 120, 30});

    connect(m_categories, &QListWidget::itemClicked, this, &SettingsPanel::chooseCategory);
    // A click records the item's label and id for removeItem. reloadItems resets the id to 0, so
    // an item picked before a reload cannot be removed afterwards.
    connect(m_items, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        m_itemLabel = item->text();
        m_itemId = item->data(ValueRole).toInt();
    });
    connect(add, &QPushButton::clicked, this, &SettingsPanel::addItem);
    connect(remove, &QPushButton::clicked, this, &SettingsPanel::removeItem);
}

void SettingsPanel::buildChoices()
{
    using namespace Controls;
    label(this, "Label_Sedai", QStringLiteral("作成世代"), {20, 396, 200, 26});
    m_child = radio(this, "Sedai_ko", QStringLiteral("子"), {30, 424, 80, 28});
    auto *parent = radio(this, "Sedai_Oya", QStringLiteral("親"), {120, 424, 80, 28});
    m_generation = new QButtonGroup(this);
    m_generation->addButton(m_child);
    m_generation->addButton(parent);
    // buttonToggled fires both for the button turned off and for the one turned on. Storing only
    // on the latter writes once per change.
    connect(m_generation, &QButtonGroup::buttonToggled, this, [this](QAbstractButton *, bool on) {
        if (on)
            storeGeneration();
    });

    label(this, "Label_Format", QStringLiteral("基本保存ファイル"), {260, 396, 200, 26});
    m_formats = new QButtonGroup(this);
    const char *names[] = {"Image_Sel1", "Image_Sel2", "Image_Sel3", "Image_Sel4"};
    const QString texts[] = {QStringLiteral("JPG"), QStringLiteral("PING"), QStringLiteral("BMP"),
                             QStringLiteral("GIF")};
    for (int i = 0; i < 4; ++i)
        m_formats->addButton(radio(this, names[i], texts[i], {270 + 110 * i, 424, 100, 28}), i);
    connect(m_formats, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            storeImageFormat();
    });

    label(this, "Label_Clipboard", QStringLiteral("クリップボードサイズ"), {20, 470, 240, 26});
    // The two size rows differ only in names, position and the member array that receives their
    // edits. edits is a reference, so the loop fills m_genogramSize and m_ecomapSize directly.
    const struct {
        const char *caption;
        QString text;
        std::array<QLineEdit *, 2> &edits;
        const char *width;
        const char *height;
        int y;
        bool ecomap;
    } sizes[] = {{"Label_CB", QStringLiteral("ジェノグラム"), m_genogramSize, "CB_W", "CB_H", 500, false},
                 {"Label_ECB", QStringLiteral("エコマップ"), m_ecomapSize, "ECB_W", "ECB_H", 536, true}};
    for (const auto &size : sizes) {
        label(this, size.caption, size.text, {30, size.y, 120, 30});
        label(this, (QByteArray(size.width) + "_Label").constData(), QStringLiteral("横幅"), {160, size.y, 44, 30});
        size.edits[0] = restrictTo(edit(this, size.width, 10, {206, size.y, 100, 30}), "[0-9]", 10);
        label(this, (QByteArray(size.height) + "_Label").constData(), QStringLiteral("縦幅"), {320, size.y, 44, 30});
        size.edits[1] = restrictTo(edit(this, size.height, 10, {366, size.y, 100, 30}), "[0-9]", 10);
        // Leaving either edit of a row stores both values of that row; the row's ecomap flag is
        // captured by value for each edit.
        for (QLineEdit *edit : size.edits)
            new FocusLeft(edit, [this, ecomap = size.ecomap] { storeClipboardSize(ecomap); });
    }
}

void SettingsPanel::buildHelp()
{
    using namespace Controls;
    auto *manual = button(this, "Rectangle44", QStringLiteral("取扱説明書"), {20, 600, 160, 40});
    auto *mail = button(this, "MaleSend_B", QStringLiteral("メール送信"), {200, 600, 160, 40});
    m_address = edit(this, "Mail_Addr", 100, {380, 605, 280, 30});
    m_address->setReadOnly(true);
    // Leaving the address field counts as leaving the genogram's size fields, as designed.
    new FocusLeft(m_address, [this] { storeClipboardSize(false); });
    label(this, "Label67", QStringLiteral("Ver 1.00"), {660, 670, 100, 26});
    connect(manual, &QPushButton::clicked, this, &SettingsPanel::openManual);
    connect(mail, &QPushButton::clicked, this, &SettingsPanel::openMail);
}

void SettingsPanel::open()
{
    guarded(m_ui, [&] {
        // The buttons are set from the rows without storing them back.
        const QSignalBlocker generation(m_generation);
        const QSignalBlocker formats(m_formats);
        if (const auto parent = Settings::preselectParentGeneration(m_db))
            (*parent ? m_generation->buttons().at(1) : m_child)->setChecked(true);
        const auto format = Settings::imageFormatIndex(m_db);
        // With no stored format, JPG is checked and announced as the extension, but nothing is
        // stored.
        if (!format) {
            m_formats->button(0)->setChecked(true);
            emit imageExtChanged(QStringLiteral("Jpg"));
        } else if (QAbstractButton *button = m_formats->button(*format)) {
            button->setChecked(true);
        }
        // Both sizes, genogram first and then ecomap, go into their edits as decimal width and
        // height text.
        const QSize genogram = Settings::ensureClipboardSize(m_db, false);
        const QSize ecomap = Settings::ensureClipboardSize(m_db, true);
        m_genogramSize[0]->setText(QString::number(genogram.width()));
        m_genogramSize[1]->setText(QString::number(genogram.height()));
        m_ecomapSize[0]->setText(QString::number(ecomap.width()));
        m_ecomapSize[1]->setText(QString::number(ecomap.height()));
        m_address->setText(InquiryMail::readAccount(m_mailIni).address);
        show();
        raise();
        fill(m_categories, Settings::categories(m_db));
        // A reopened panel starts with no category picked and an empty item list, so addItem asks
        // for a category first.
        m_category = 0;
        m_items->clear();
    });
}

void SettingsPanel::chooseCategory()
{
    const QListWidgetItem *picked = m_categories->currentItem();
    if (!picked)
        return;
    m_categoryLabel = picked->text();
    m_category = picked->data(ValueRole).toInt();
    reloadItems();
}

void SettingsPanel::reloadItems()
{
    // The new-item text and the picked id are cleared after every change, so a second add or
    // remove needs a fresh entry or pick.
    m_newItem->clear();
    m_itemId = 0;
    guarded(m_ui, [&] { fill(m_items, Settings::items(m_db, m_category)); });
}

void SettingsPanel::addItem()
{
    // An empty entry is ignored without a message; only a missing category is reported.
    if (m_newItem->text().isEmpty())
        return;
    if (m_category == 0) {
        m_ui.information(QStringLiteral("カテゴリーを選択してください。"));
        return;
    }
    // The list is reloaded whether or not the store succeeded, so it shows what the database
    // holds.
    if (guarded(m_ui, [&] { Settings::addItem(m_db, m_category, m_categoryLabel, m_newItem->text()); }))
        emit choicesChanged();
    reloadItems();
}

void SettingsPanel::removeItem()
{
    // Both a recorded id and a current row in the list are required before asking for
    // confirmation.
    if (m_itemId == 0 || !m_items->currentItem())
        return;
    if (!m_ui.confirm(m_itemLabel + QStringLiteral("を削除します、よろしいですか。")))
        return;
    if (guarded(m_ui, [&] { Settings::removeItem(m_db, m_itemId); }))
        emit choicesChanged();
    reloadItems();
}

void SettingsPanel::storeGeneration()
{
    guarded(m_ui, [&] { Settings::storeParentGeneration(m_db, !m_child->isChecked()); });
}

void SettingsPanel::storeImageFormat()
{
    guarded(m_ui, [&] {
        // Listeners hear of a change only when the store returns an extension.
        if (const auto ext = Settings::storeImageFormat(m_db, m_formats->checkedId()))
            emit imageExtChanged(*ext);
    });
}

void SettingsPanel::storeClipboardSize(bool ecomap)
{
    const auto &edits = ecomap ? m_ecomapSize : m_genogramSize;
    guarded(m_ui, [&] { Settings::storeClipboardSize(m_db, ecomap, edits[0]->text(), edits[1]->text()); });
}

void SettingsPanel::openManual()
{
    const QString manual = QDir::current().filePath(QStringLiteral("ハルニレ取扱説明書.pdf"));
    // The manual is looked up in the current directory; if the file is absent, the button does
    // nothing.
    if (QFile::exists(manual))
        m_ui.openDocument(manual);
}

void SettingsPanel::openMail()
{
    // A fresh dialog each time, with empty fields.
    MailDialog dialog(window(), m_ui, InquiryMail::readAccount(m_mailIni));
    // The dialog lives on the stack and is destroyed when openMail returns, so each use starts
    // from a new dialog.
    m_ui.runModal(dialog);
}
