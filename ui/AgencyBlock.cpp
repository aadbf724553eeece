/*
 * Builds the "他機関との連携" block: eight editable agency rows, relation buttons, a details box, and the
 * editor that links them to the database. AgencyRow emits committed(former, new) only when its
 * text differs from the name last shown. It also reports clicks and delete presses. AgencyRows
 * numbers the rows from 1 to 8 and forwards these signals with that number. AgencyEditor handles
 * them for one owner, a household or a person according to Kind, and runs each AgencyLinks call
 * inside guarded. Picking a row fills the details box and presses the link's relation button. The
 * box's save button writes the agency and its memo.
 */
#include "AgencyBlock.h"

#include "Controls.h"
#include "Guarded.h"
#include "ecomap/EcomapPainter.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace {

// The sample on a relation button: its line as the ecomap draws it.
QIcon lineSample(int sel)
{
    // 48×16 matches the icon size set on each relation button; the line runs from x 2 to 45 at
    // mid-height.
    QPixmap sample(48, 16);
    sample.fill(Qt::transparent);
    QPainter painter(&sample);
    painter.setRenderHint(QPainter::Antialiasing);
    // The same drawing call as the ecomap, so each button shows the line style of its sel.
    EcomapPainter::drawAgencyLine(painter, sel, QPoint(2, 8), QPoint(45, 8));
    return QIcon(sample);
}

} // namespace

AgencyRow::AgencyRow(QWidget *block, const char *name, const char *deleteIconName, int y) : QObject(block)
{
    using namespace Controls;
    m_combo = place(new QComboBox(block), name, {8, y, 190, 28});
    m_combo->setEditable(true);
    // Enter confirms the row; the list offers only what the settings hold.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    // Typed names are cut to AgencyLinks::NameLength characters.
    m_combo->setValidator(new Controls::CharacterLimit(AgencyLinks::NameLength, m_combo));
    // The filter turns a mouse press in the text field into a pick.
    m_combo->lineEdit()->installEventFilter(this);
    connect(m_combo->lineEdit(), &QLineEdit::editingFinished, this, &AgencyRow::commit);
    // Choosing from the list commits first, so the link exists before listeners of picked look it
    // up.
    connect(m_combo, &QComboBox::activated, this, [this] {
        commit();
        emit picked(text());
    });

    auto *icon = place(new QToolButton(block), deleteIconName, {202, y + 2, 24, 24});
    icon->setText(QStringLiteral("×"));
    icon->setToolTip(QStringLiteral("削除"));
    // The request carries the text in the field, which may be typed but not yet committed.
    connect(icon, &QToolButton::clicked, this, [this] { emit deleteRequested(text()); });
}

QString AgencyRow::text() const { return m_combo->currentText(); }

void AgencyRow::showName(const QString &name)
{
    // m_shown is the baseline that commit compares against.
    m_shown = name;
    m_combo->setEditText(name);
}

void AgencyRow::commit()
{
    const QString name = text();
    // A confirmation without a change is no commit (leaving the field is one too).
    if (name == m_shown)
        return;
    // m_shown takes the new name, so the second confirmation of one change returns early. Example:
    // shown "A", typed "B" gives committed("A", "B"); a following editingFinished then finds "B"
    // == "B" and does nothing.
    emit committed(std::exchange(m_shown, name), name);
}

bool AgencyRow::eventFilter(QObject *watched, QEvent *event)
{
    // Any press counts as a pick, even without a change; the event is not consumed, so the field
    // still gets it.
    if (watched == m_combo->lineEdit() && event->type() == QEvent::MouseButtonPress)
        emit picked(text());
    return QObject::eventFilter(watched, event);
}

AgencyRows::AgencyRows(QWidget *parent, const AgencyBlockNames &names, const QRect &rect, int buttonColumns)
    : QFrame(parent)
{
    using namespace Controls;
    place(this, names.frame, rect);
    setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid #b4b4b4; }").arg(QLatin1String(names.frame)));
    label(this, (QByteArray(names.frame) + "_Title").constData(), QStringLiteral("他機関との連携"), {8, 2, 200, 22});

    for (int i = 0; i < 8; ++i) {
        // Rows sit 35 pixels apart from y 28, so the eighth starts at 273.
        auto *row = new AgencyRow(this, names.rows[size_t(i)], names.deleteIcons[size_t(i)], 28 + 35 * i);
        // Row numbers outside this class start at 1; clearRow, text and otherRows subtract 1 to
        // index m_rows.
        const int number = i + 1;
        connect(row, &AgencyRow::committed, this,
                [this, number](const QString &former, const QString &name) { emit committed(number, former, name); });
        connect(row, &AgencyRow::picked, this, [this, number](const QString &name) { emit picked(number, name); });
        connect(row, &AgencyRow::deleteRequested, this,
                [this, number](const QString &name) { emit deleteRequested(number, name); });
        m_rows[size_t(i)] = row;
    }

    // Labels are indexed by sel, so names.relationButtons may hold at most six entries.
    static const QString labels[] = {QStringLiteral("関係あり"), QStringLiteral("良好"), QStringLiteral("トラブル"),
                                     QStringLiteral("希薄"),     QStringLiteral("不明"), QStringLiteral("解除")};
    m_relations = new QButtonGroup(this);
    for (int sel = 0; sel < int(names.relationButtons.size()); ++sel) {
        // With two columns, sel 3 lands in column 1, row 1: x 374, y 58.
        const QRect at(236 + (sel % buttonColumns) * 138, 28 + (sel / buttonColumns) * 30, 132, 26);
        auto *relation = button(this, names.relationButtons[size_t(sel)], labels[sel], at);
        relation->setCheckable(true);
        relation->setIcon(lineSample(sel));
        relation->setIconSize(QSize(48, 16));
        m_relations->addButton(relation, sel);
    }
    // The hidden button with id -2 lets releaseRelations check a button that no one sees. In the
    // group, that leaves every visible relation button unchecked.
    if (names.releaseButton) {
        m_release = place(new QPushButton(this), names.releaseButton, {});
        m_release->setCheckable(true);
        m_release->hide();
        m_relations->addButton(m_release, -2);
    }
    // idClicked fires only on clicks, not on setChecked, so pressRelation and releaseRelations
    // never trigger a relation write.
    connect(m_relations, &QButtonGroup::idClicked, this, &AgencyRows::relationChosen);
}

void AgencyRows::setChoices(const QStringList &names)
{
    for (AgencyRow *row : m_rows) {
        row->combo()->clear();
        row->combo()->addItems(names);
    }
    // Refilling the lists also blanks every row and its baseline.
    showNames({});
}

void AgencyRows::replaceChoices(const QStringList &names)
{
    for (AgencyRow *row : m_rows) {
        const QString shown = row->shown();
        const QString typed = row->text();
        row->combo()->clear();
        row->combo()->addItems(names);
        // showName restores the baseline, then setEditText puts back any uncommitted typing, so a
        // pending edit still commits later. Reversing the two would drop it.
        row->showName(shown);
        row->combo()->setEditText(typed);
    }
}

void AgencyRows::showNames(const QStringList &names)
{
    for (int i = 0; i < 8; ++i)
        m_rows[size_t(i)]->showName(i < names.size() ? names[i] : QString());
}

void AgencyRows::clearRow(int row) { m_rows[size_t(row - 1)]->showName({}); }

QString AgencyRows::text(int row) const { return m_rows[size_t(row - 1)]->text(); }

QStringList AgencyRows::otherRows(int row) const
{
    QStringList others;
    for (int i = 0; i < 8; ++i)
        if (i != row - 1)
            others << m_rows[size_t(i)]->shown();
    return others;
}

void AgencyRows::pressRelation(int sel)
{
    // An unknown sel has no button and changes nothing.
    if (QAbstractButton *button = m_relations->button(sel))
        button->setChecked(true);
}

void AgencyRows::releaseRelations()
{
    if (m_release)
        m_release->setChecked(true);
}

AgencyDetailsBox::AgencyDetailsBox(QWidget *parent, const AgencyBlockNames::Details &names, const char *frameName,
                                   const QRect &rect)
    : QFrame(parent)
{
    using namespace Controls;
    place(this, frameName, rect);
    const int w = rect.width();
    const int h = rect.height();
    const auto caption = [&](const char *field, const QString &text, const QRect &at) {
        label(this, (QByteArray(field) + "_Label").constData(), text, at);
    };
    caption(names.name, QStringLiteral("名称"), {4, 4, 40, 24});
    m_name = edit(this, names.name, 40, {48, 4, w - 52, 24});
    caption(names.zip, QStringLiteral("〒"), {4, 34, 20, 24});
    // Postcode and telephone accept only digits and hyphens.
    m_zip = restrictTo(edit(this, names.zip, 16, {26, 34, 90, 24}), "[0-9-]", 16);
    m_zip->setPlaceholderText(QStringLiteral("〒"));
    caption(names.tel, QStringLiteral("TEL"), {124, 34, 34, 24});
    m_tel = restrictTo(edit(this, names.tel, 32, {160, 34, w - 164, 24}), "[0-9-]", 32);
    caption(names.addr1, QStringLiteral("住所"), {4, 64, 40, 24});
    m_addr1 = edit(this, names.addr1, 100, {48, 64, w - 52, 24});
    m_addr2 = edit(this, names.addr2, 100, {48, 94, w - 52, 24});
    m_addr2->setPlaceholderText(QStringLiteral("建物名"));
    caption(names.memo, QStringLiteral("備考"), {4, 124, 40, 24});
    // The memo height leaves room below it for the save button at h - 34.
    m_memo = place(new QPlainTextEdit(this), names.memo, {48, 124, w - 52, h - 164});
    connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
        // The memo column holds 2,000 characters.
        if (Characters::count(m_memo->toPlainText()) > 2000)
            m_memo->setPlainText(Characters::left(m_memo->toPlainText(), 2000));
    });
    auto *save = button(this, names.save, QStringLiteral("機関情報保存"), {w - 124, h - 34, 120, 30});
    connect(save, &QPushButton::clicked, this, &AgencyDetailsBox::saveRequested);
}

void AgencyDetailsBox::showAgency(const std::optional<AgencyLinks::Agency> &agency)
{
    // No agency clears the five fields; the memo is left to the caller.
    const AgencyLinks::Agency shown = agency.value_or(AgencyLinks::Agency{});
    m_name->setText(shown.name);
    m_zip->setText(shown.zip);
    m_tel->setText(shown.tel);
    m_addr1->setText(shown.addr1);
    m_addr2->setText(shown.addr2);
}

AgencyLinks::Agency AgencyDetailsBox::agency() const
{
    return {m_name->text(), m_zip->text(), m_tel->text(), m_addr1->text(), m_addr2->text()};
}

QString AgencyDetailsBox::shownName() const { return m_name->text(); }
QString AgencyDetailsBox::memo() const { return m_memo->toPlainText(); }
void AgencyDetailsBox::setMemo(const QString &memo) { m_memo->setPlainText(memo); }

AgencyEditor::AgencyEditor(QObject *parent, Database &db, Ui &ui, Kind kind, AgencyRows *rows,
                           AgencyDetailsBox *details, std::function<int()> householdId, std::function<int()> ownerId)
    : QObject(parent), m_db(db), m_ui(ui), m_kind(kind), m_rows(rows), m_details(details),
      m_householdId(std::move(householdId)), m_ownerId(std::move(ownerId))
{
    connect(rows, &AgencyRows::committed, this, &AgencyEditor::commit);
    // The bool from pick tells listeners whether this owner already has a link to the name.
    connect(rows, &AgencyRows::picked, this, [this](int, const QString &name) { emit rowPicked(name, pick(name)); });
    connect(rows, &AgencyRows::deleteRequested, this, &AgencyEditor::remove);
    connect(rows, &AgencyRows::relationChosen, this, &AgencyEditor::setRelation);
    connect(details, &AgencyDetailsBox::saveRequested, this, &AgencyEditor::save);
}

AgencyLinks::Owner AgencyEditor::owner() const { return {m_kind, m_ownerId()}; }

void AgencyEditor::loadChoices()
{
    guarded(m_ui, [&] { m_rows->setChoices(AgencyLinks::choices(m_db)); });
}

void AgencyEditor::refreshChoices()
{
    guarded(m_ui, [&] { m_rows->replaceChoices(AgencyLinks::choices(m_db)); });
}

void AgencyEditor::showLinks()
{
    guarded(m_ui, [&] {
        QStringList names;
        for (const AgencyLinks::Link &link : AgencyLinks::links(m_db, owner()))
            if (names.size() < 8)
                names << link.name;
        m_rows->showNames(names);
        if (m_kind == Kind::Person)
            AgencyLinks::syncPersonSlots(m_db, owner().id, names);
    });
}

bool AgencyEditor::pick(const QString &name)
{
    m_picked = name;
    // Stays false when there is no link or when guarded catches a failure. Then the relation
    // buttons keep their state.
    bool linked = false;
    guarded(m_ui, [&] {
        m_details->showAgency(AgencyLinks::agency(m_db, name));
        // The household's memo box starts empty; a person's keeps what it showed until a
        // link fills it.
        if (m_kind == Kind::Household)
            m_details->setMemo({});
        const auto link = AgencyLinks::link(m_db, owner(), name);
        if (!link)
            return;
        linked = true;
        m_details->setMemo(link->memo);
        m_rows->pressRelation(link->sel);
    });
    return linked;
}

void AgencyEditor::commit(int row, const QString &former, const QString &name)
{
    if (owner().id == 0)
        return;
    guarded(m_ui, [&] {
        if (m_kind == Kind::Household)
            AgencyLinks::commitHouseholdRow(m_db, m_householdId(), former, name, m_rows->otherRows(row));
        else
            AgencyLinks::commitPersonRow(m_db, m_householdId(), owner().id, row, name, m_rows->otherRows(row));
    });
}

void AgencyEditor::remove(int row, const QString &name)
{
    if (owner().id == 0)
        return;
    // The row is cleared on screen before the database call, even if that call then fails.
    m_rows->clearRow(row);
    guarded(m_ui, [&] {
        if (m_kind == Kind::Household)
            AgencyLinks::removeHouseholdLink(m_db, owner().id, name);
        else
            AgencyLinks::removePersonRow(m_db, owner().id, row, name);
    });
}

void AgencyEditor::setRelation(int sel)
{
    // The relation is stored for the name in the details box, which may differ from the row last
    // picked.
    guarded(m_ui, [&] { AgencyLinks::setRelation(m_db, owner(), m_details->shownName(), sel); });
}

void AgencyEditor::save()
{
    guarded(m_ui, [&] {
        // The agency last picked is overwritten with the box's fields, including a name that may
        // have been edited.
        AgencyLinks::saveAgency(m_db, m_picked, m_details->agency());
        // The household's memo goes to the agency named in the box, a person's to the one
        // last picked.
        const QString memoName = m_kind == Kind::Household ? m_details->shownName() : m_picked;
        AgencyLinks::saveMemo(m_db, owner(), memoName, m_details->memo());
    });
}
