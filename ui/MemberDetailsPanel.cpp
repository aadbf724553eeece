/*
 * Builds the member-details form at fixed positions and moves one person's record between the
 * database and the form. fillForm and readForm go through the same textFields and flagFields lists
 * of member pointers, so each field is written and read through one pairing. showPerson loads the
 * person, rebuilds the member list and keeps a snapshot of the filled form in m_shown;
 * hasTypedChanges compares readForm with that snapshot, and saving or discarding updates it.
 * Picking a member in Family_LST sets the partner for the relation buttons and, after a
 * relation-source button was chosen, also fills that slot's label. Every database call runs inside
 * guarded with m_ui.
 */
#include "MemberDetailsPanel.h"

#include "AgencyBlock.h"
#include "AppState.h"
#include "BirthDateField.h"
#include "Controls.h"
#include "Guarded.h"
#include "cases/Members.h"
#include "genogram/RelationshipCodes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QToolButton>

namespace {

// Item data keys in Family_LST: the member's castId, read back by pickPartner, and the
// relationship text that the delegate draws in the second column.
constexpr int CastIdRole = Qt::UserRole;
constexpr int RelationshipRole = Qt::UserRole + 1;

// The "ListBox_Kazoku" row: the name at 5 (100 wide) and the relationship at 101.
class MemberRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The background and selection are drawn by the style with the item text cleared, so the
    // default text is not drawn under the two columns painted below.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        background.text.clear();
        option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);
        // The column layout is based on a 221-wide row. For example, a 442-wide row gives a scale
        // of 2: the name starts at left+10 and is 192 wide, and the relationship starts at
        // left+202 and is 240 wide.
        const double scale = option.rect.width() / 221.0;
        const QRect row = option.rect;
        const QRect name(row.left() + int(5 * scale), row.top(), int(96 * scale), row.height());
        const QRect relationship(row.left() + int(101 * scale), row.top(), int(120 * scale), row.height());
        // The painter is saved and restored so the font set here does not carry over to the next
        // item painted.
        painter->save();
        painter->setFont(option.font);
        painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
        painter->drawText(relationship, Qt::AlignLeft | Qt::AlignVCenter, index.data(RelationshipRole).toString());
        painter->restore();
    }

    // The row height follows the font, with 6 pixels spare; the width is the width it was given.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {option.rect.width(), option.fontMetrics.height() + 6};
    }
};

} // namespace

// The build steps run in this order, so m_family and m_memo exist before the connections at the
// end use them. The delete button and memo stay hidden until showPerson or other code shows them.
MemberDetailsPanel::MemberDetailsPanel(QWidget *parent, Database &db, Ui &ui, const AppState &state)
    : QFrame(parent), m_db(db), m_ui(ui), m_state(state)
{
    setObjectName(QStringLiteral("Family_Set_Pnl"));
    setGeometry(808, 60, 537, 822);
    setStyleSheet(QStringLiteral("QFrame#Family_Set_Pnl { background: white; }"));

    buildParticulars();
    buildRelations();
    buildCustody();
    buildRelationSources();
    using namespace Controls;
    // The 設定 button saves the typed details; it is connected to saveDetails further down.
    auto *save = button(this, "Button6", QStringLiteral("設定"), {24, 460, 100, 32});
    m_deleteButton = button(this, "Del_BTN", QStringLiteral("家族,関係者削除"), {132, 460, 160, 32});
    m_deleteButton->hide();

    buildRelationshipLabels();
    m_memo = place(new QPlainTextEdit(this), "BIKOU", {236, 500, 268, 60});
    // The memo keeps a white ground whatever style the platform gives it.
    m_memo->setStyleSheet(QStringLiteral("QPlainTextEdit#BIKOU { background: white; }"));
    connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
        // Trims the memo to 100 characters as counted by Characters::count. setPlainText fires
        // textChanged again, but the second check finds at most 100 characters, so the handler
        // does not loop.
        if (Characters::count(m_memo->toPlainText()) > 100)
            m_memo->setPlainText(Characters::left(m_memo->toPlainText(), 100));
    });
    m_memo->hide();

    buildAgencies();

    connect(save, &QPushButton::clicked, this, &MemberDetailsPanel::saveDetails);
    connect(m_deleteButton, &QAbstractButton::clicked, this, &MemberDetailsPanel::deletePerson);
    // A click on a member row picks that member as the partner for relation types and relation
    // sources.
    connect(m_family, &QListWidget::itemClicked, this, &MemberDetailsPanel::pickPartner);
    // No person is at hand until one is selected on the genogram.
    setEnabled(false);
}

// The selected person's ties to outside agencies, with the picked agency's details.
void MemberDetailsPanel::buildAgencies()
{
    // The widget names are built once and shared by every panel instance.
    static const AgencyBlockNames names{
        "Renkei_Re",
        {"KIKAN_01", "KIKAN_02", "KIKAN_03", "KIKAN_04", "KIKAN_05", "KIKAN_06", "KIKAN_07", "KIKAN_08"},
        {"Image7", "Image26", "Image27", "Image28", "Image29", "Image30", "Image31", "Image32"},
        {"CSB1", "CSB2", "CSB3", "CSB4", "CSB5", "CSB6"},
        "Dummy_SB2",
        {"K_MEISYOU", "K_ZIP", "K_TEL", "K_ADDR1", "K_ADDR2", "Kojin_Kankei_Memo", "Button18"}};
    auto *rows = new AgencyRows(this, names, {8, 500, 521, 314}, 2);
    auto *details = new AgencyDetailsBox(rows, names.details, "Kojin_Kikan_Addr", {236, 120, 277, 188});
    // The lambdas read the household and the shown person each time the editor calls them, so
    // agency links always follow the person on display rather than the one shown at construction.
    m_agencies = new AgencyEditor(
        this, m_db, m_ui, AgencyEditor::Kind::Person, rows, details, [this] { return m_state.householdId; },
        [this] { return m_castId; });
    // The rows stay disabled until showPerson calls setAgenciesEnabled(true).
    rows->setEnabled(false);
}

// Name, reading, birth date, sex, address, occupation, annotation and the flags.
void MemberDetailsPanel::buildParticulars()
{
    using namespace Controls;
    label(this, "Cast_name_Label", QStringLiteral("氏名"), {10, 10, 56, 24});
    m_name = edit(this, "Cast_name", 32, {70, 10, 180, 24});
    label(this, "Cast_kana_Label", QStringLiteral("カナ"), {262, 10, 40, 24});
    m_kana = edit(this, "Cast_kana", 32, {304, 10, 200, 24});

    label(this, "SEINENGAPPI_Label", QStringLiteral("生年月日"), {10, 42, 56, 24});
    m_birthDate = new BirthDateField(this, "SEINENGAPPI", {70, 42, 110, 24}, "Image25", {184, 42, 26, 24});
    // The index order is 男, 女, 不明 (0, 1, 2); fillForm and readForm both rely on it.
    m_sex = {radio(this, "S_Otoko", QStringLiteral("男"), {262, 42, 50, 24}),
             radio(this, "S_Onna", QStringLiteral("女"), {314, 42, 50, 24}),
             radio(this, "S_Fumei", QStringLiteral("不明"), {366, 42, 60, 24})};
    // The group makes the three sex buttons exclusive.
    m_sexGroup = new QButtonGroup(this);
    for (QRadioButton *button : m_sex)
        m_sexGroup->addButton(button);

    label(this, "Zip_Edit_Label", QStringLiteral("〒"), {10, 74, 56, 24});
    m_zip = edit(this, "Zip_Edit", 10, {70, 74, 110, 24});
    Controls::restrictTo(m_zip, "[0-9-]", 10);
    label(this, "Tel1_Label", QStringLiteral("TEL"), {262, 74, 40, 24});
    m_tel = edit(this, "Tel1", 15, {304, 74, 200, 24});
    label(this, "Addr1_Edit_Label", QStringLiteral("住所"), {10, 106, 56, 24});
    m_addr1 = edit(this, "Addr1_Edit", 32, {70, 106, 434, 24});
    m_addr2 = edit(this, "Addr2_Edit", 32, {70, 138, 434, 24});
    label(this, "Gakkou_Label", QStringLiteral("職業・学校"), {10, 170, 80, 24});
    m_job = edit(this, "Gakkou", 32, {92, 170, 412, 24});
    label(this, "TYUSYAKU_Label", QStringLiteral("注釈"), {10, 202, 56, 24});
    m_annotation = edit(this, "TYUSYAKU", 40, {70, 202, 434, 24});

    m_main = place(new QCheckBox(QStringLiteral("メイン"), this), "Main_CB", {10, 236, 76, 24});
    m_nameDisp = place(new QCheckBox(QStringLiteral("名前表示"), this), "NAME_HYOUJI", {88, 236, 86, 24});
    m_deceased = place(new QCheckBox(QStringLiteral("死亡"), this), "SIBOU", {176, 236, 66, 24});
    m_unknown = place(new QCheckBox(QStringLiteral("詳細不明"), this), "SYOUSAI_FUMEI", {244, 236, 86, 24});
    m_divorced = place(new QCheckBox(QStringLiteral("離婚"), this), "BETURI", {332, 236, 66, 24});
    m_separated = place(new QCheckBox(QStringLiteral("別居"), this), "BEKKYO", {400, 236, 66, 24});
}

// The other members and the relation type between the shown person and the one picked.
void MemberDetailsPanel::buildRelations()
{
    using namespace Controls;
    auto *familyFrame = place(new QFrame(this), "Family_LST_Frame", {24, 280, 200, 169});
    m_family = place(new QListWidget(familyFrame), "Family_LST", {0, 0, 200, 169});
    // The delegate's parent is the list, so the list owns it.
    m_family->setItemDelegate(new MemberRowDelegate(m_family));

    // The relation type of the selected pair; the hidden dummy releases the others.
    m_relationGroup = new QButtonGroup(this);
    m_relationGroup->setObjectName(QStringLiteral("kankemoto"));
    const QString relationLabels[] = {QStringLiteral("関係あり"), QStringLiteral("良好"), QStringLiteral("トラブル"),
                                      QStringLiteral("希薄"),     QStringLiteral("不明"), QStringLiteral("解除")};
    // Six buttons are laid out in two rows of three. For example, tag 4 lands at x 326, y 312. The
    // button id equals the tag, so the type passed to setRelationType and the type pickPartner
    // looks up with button() use the same numbers.
    for (int tag = 0; tag < 6; ++tag) {
        auto *relation = new QToolButton(this);
        relation->setObjectName(QStringLiteral("Btn%1").arg(tag + 1));
        relation->setGeometry(236 + (tag % 3) * 90, 280 + (tag / 3) * 32, 86, 28);
        relation->setText(relationLabels[tag]);
        relation->setCheckable(true);
        m_relationGroup->addButton(relation, tag);
        connect(relation, &QToolButton::clicked, this, [this, tag] { setRelationType(tag); });
    }
    // In an exclusive group at least one button stays checked, so checking this invisible button
    // with id -2 is how all six relation buttons are shown as released.
    m_relationDummy = place(new QToolButton(this), "Dummy_SB1", {236, 280, 1, 1});
    m_relationDummy->setCheckable(true);
    m_relationDummy->hide();
    m_relationGroup->addButton(m_relationDummy, -2);
}

// Custody, shown for descendants only.
void MemberDetailsPanel::buildCustody()
{
    using namespace Controls;
    m_custodyBox = place(new QGroupBox(QStringLiteral("親権"), this), "SINKEN", {236, 344, 268, 38});
    m_custody = {radio(m_custodyBox, "RYOUSIN", QStringLiteral("両親"), {8, 15, 62, 21}),
                 radio(m_custodyBox, "HAHAOYA", QStringLiteral("母親"), {72, 15, 62, 21}),
                 radio(m_custodyBox, "TITIOYA", QStringLiteral("父親"), {136, 15, 62, 21}),
                 radio(m_custodyBox, "FUMEI", QStringLiteral("不明"), {200, 15, 62, 21})};
    // No frame: at small window sizes its edge would run through the radio buttons, whose
    // indicators do not shrink with the font.
    m_custodyBox->setFlat(true);
    m_custodyBox->setStyleSheet(QStringLiteral("QGroupBox#SINKEN { border: none; }"));
    m_custodyGroup = new QButtonGroup(this);
    // The ids 0 to 3 are stored as Details::custody. checkedId returns -1 when no custody button
    // is checked.
    for (int i = 0; i < 4; ++i)
        m_custodyGroup->addButton(m_custody[size_t(i)], i);
    m_custodyBox->hide();
}

// The two persons a related person outside the family hangs from.
void MemberDetailsPanel::buildRelationSources()
{
    using namespace Controls;
    m_sourcesPanel = place(new QFrame(this), "Kankeimoto_PNL", {236, 384, 268, 64});
    m_sourceGroup = new QButtonGroup(this);
    m_sourceGroup->setObjectName(QStringLiteral("kankeSaki"));
    const char *slotButtons[] = {"SpeedButton2", "SpeedButton1"};
    const char *slotEdits[] = {"Kankeimei1", "Kankeimei2"};
    const char *setButtons[] = {"Button10", "Button2"};
    // Builds slot 1 at y 4 and slot 2 at y 34. The name fields are read-only and get their text
    // only from pickPartner.
    for (int slot = 1; slot <= 2; ++slot) {
        const int y = 4 + (slot - 1) * 30;
        auto *choose = place(new QToolButton(m_sourcesPanel), slotButtons[slot - 1], {0, y, 64, 26});
        choose->setText(QStringLiteral("関係元%1").arg(slot));
        choose->setCheckable(true);
        m_sourceGroup->addButton(choose);
        m_sourceLabels[size_t(slot - 1)] = edit(m_sourcesPanel, slotEdits[slot - 1], 40, {68, y, 140, 26});
        m_sourceLabels[size_t(slot - 1)]->setReadOnly(true);
        m_sourceSetButtons[size_t(slot - 1)] =
            button(m_sourcesPanel, setButtons[slot - 1], QStringLiteral("セット"), {212, y, 54, 26});
        // Each セット button stays disabled until chooseRelationSource picks its slot.
        m_sourceSetButtons[size_t(slot - 1)]->setEnabled(false);
        connect(choose, &QToolButton::clicked, this, [this, slot] { chooseRelationSource(slot); });
        connect(m_sourceSetButtons[size_t(slot - 1)], &QAbstractButton::clicked, this,
                [this, slot] { storeRelationSource(slot); });
    }
    m_sourcesPanel->hide();
}

// Kept hidden: the radio form of the relationship labels, read through its index.
void MemberDetailsPanel::buildRelationshipLabels()
{
    using namespace Controls;
    // Button ids are indexes into Members::relationshipLabels(). A click stores the index in
    // m_relationshipIndex, which readForm saves.
    m_relationshipBox = place(new QGroupBox(QStringLiteral("続柄"), this), "GroupBox2", {300, 456, 230, 40});
    m_relationshipGroup = new QButtonGroup(this);
    const QStringList &labels = Members::relationshipLabels();
    for (int tag = 0; tag < labels.size(); ++tag) {
        auto *item = new QRadioButton(labels[tag], m_relationshipBox);
        item->setObjectName(QStringLiteral("Zokugara%1").arg(tag + 1));
        m_relationshipGroup->addButton(item, tag);
    }
    connect(m_relationshipGroup, &QButtonGroup::idClicked, this, [this](int tag) { m_relationshipIndex = tag; });
    m_relationshipBox->hide();
}

void MemberDetailsPanel::releaseRelationButtons() { m_relationDummy->setChecked(true); }

void MemberDetailsPanel::resetSelection()
{
    // Both the member relation buttons and the agency relations are released, and the
    // relation-source names are emptied.
    releaseRelationButtons();
    m_agencies->rows()->releaseRelations();
    m_agencies->rows()->showNames({});
    m_sourcesPanel->hide();
    for (QLineEdit *label : m_sourceLabels)
        label->clear();
}

// The fields are cleared and the snapshot is taken before the panel is disabled, so nothing stays
// pending for the cleared person.
void MemberDetailsPanel::clearPerson()
{
    // Nothing may be saved into, or related to, a person the panel no longer shows.
    m_castId = 0;
    m_partnerId = 0;
    m_partnerLabel.clear();
    m_sourceSlot = 0;
    m_relationshipIndex = -1;
    resetSelection();
    m_family->clear();
    fillForm(Members::Details{});
    // fillForm always checks a sex button (不明 for an empty record), so the group is unchecked
    // again to leave the cleared form blank.
    Controls::checkOnly(m_sexGroup, -1);
    m_shown = readForm();
    m_custodyBox->hide();
    m_deleteButton->hide();
    setAgenciesEnabled(false);
    setEnabled(false);
}

void MemberDetailsPanel::forgetSourceSlot() { m_sourceSlot = 0; }

void MemberDetailsPanel::setAgenciesEnabled(bool enabled) { m_agencies->rows()->setEnabled(enabled); }

void MemberDetailsPanel::loadAgencyChoices() { m_agencies->loadChoices(); }

// The one place where the form and a person's record meet: each field with its column,
// both ways.
std::vector<MemberDetailsPanel::TextField> MemberDetailsPanel::textFields() const
{
    // Adding a line edit here is enough for both fillForm and readForm to carry it.
    return {{m_name, &Members::Details::name},   {m_kana, &Members::Details::kana},
            {m_zip, &Members::Details::zip},     {m_addr1, &Members::Details::addr1},
            {m_addr2, &Members::Details::addr2}, {m_tel, &Members::Details::tel},
            {m_job, &Members::Details::job},     {m_annotation, &Members::Details::annotation}};
}

std::vector<MemberDetailsPanel::FlagField> MemberDetailsPanel::flagFields() const
{
    return {{m_main, &Members::Details::main},         {m_nameDisp, &Members::Details::nameDisp},
            {m_deceased, &Members::Details::deceased}, {m_unknown, &Members::Details::detailsUnknown},
            {m_divorced, &Members::Details::divorced}, {m_separated, &Members::Details::separated}};
}

void MemberDetailsPanel::fillForm(const Members::Details &d)
{
    for (const auto &[edit, column] : textFields())
        edit->setText(d.*column);
    for (const auto &[box, column] : flagFields())
        box->setChecked(d.*column);
    m_birthDate->setText(d.birthDate);
    m_memo->setPlainText(d.memo);
    // No sex recorded (or one no button stands for) shows as 不明.
    const int sex = d.sex == QStringLiteral("男") ? 0 : d.sex == QStringLiteral("女") ? 1 : 2;
    m_sex[size_t(sex)]->setChecked(true);
    // The index is set directly because readForm takes it from this member, not from the group.
    m_relationshipIndex = d.relationshipIndex;
    Controls::checkOnly(m_relationshipGroup, d.relationshipIndex);
    Controls::checkOnly(m_custodyGroup, d.custody);
}

Members::Details MemberDetailsPanel::readForm() const
{
    Members::Details d;
    for (const auto &[edit, column] : textFields())
        d.*column = edit->text();
    for (const auto &[box, column] : flagFields())
        d.*column = box->isChecked();
    d.birthDate = m_birthDate->text();
    d.memo = m_memo->toPlainText();
    // Any state other than 男 or 女 saves as 不. fillForm shows every such value as 不明, so a record
    // survives a fill-and-read round trip unchanged.
    d.sex = m_sex[0]->isChecked()   ? QStringLiteral("男")
            : m_sex[1]->isChecked() ? QStringLiteral("女")
                                    : QStringLiteral("不");
    d.relationshipIndex = m_relationshipIndex;
    d.custody = m_custodyGroup->checkedId();
    return d;
}

// Returns false and leaves the panel as it was when the person cannot be loaded or guarded stops
// the work.
bool MemberDetailsPanel::showPerson(int castId, const std::vector<Member> &members)
{
    bool shown = false;
    guarded(m_ui, [&] {
        const auto person = Members::load(m_db, castId);
        if (!person)
            return;
        m_castId = castId;
        setEnabled(true);
        // The relation sources are shown only for a related person outside the family, and custody
        // only when castSel counts as a descendant.
        m_sourcesPanel->setVisible(person->otherRelated);
        m_custodyBox->setVisible(RelationshipCodes::isDescendant(person->castSel));

        m_family->clear();
        // The shown person is left out, so it cannot be picked as its own partner.
        for (const Member &member : members) {
            if (member.castId == castId)
                continue;
            auto *item = new QListWidgetItem(member.name, m_family);
            item->setData(CastIdRole, member.castId);
            item->setData(RelationshipRole, member.relationship);
        }
        // The partner is reset because the list it was picked from has just been rebuilt.
        m_partnerId = 0;
        m_family->setFocus();
        m_deleteButton->show();

        // Custody is stored apart from the details record, so it is copied in before the form is
        // filled.
        Members::Details d = person->details;
        d.custody = person->custody;
        fillForm(d);
        // The snapshot is read back from the form rather than copied from d, so the later
        // comparison in hasTypedChanges sees values in the same form readForm produces.
        m_shown = readForm();
        m_agencies->showLinks();
        setAgenciesEnabled(true);
        shown = true;
    });
    return shown;
}

// Returns false only when guarded reports a failure. A save that stores nothing still updates the
// snapshot and returns true, but requests no redraw.
bool MemberDetailsPanel::saveDetails()
{
    m_sourceSlot = 0;
    const Members::Details d = readForm();
    bool saved = false;
    if (!guarded(m_ui, [&] { saved = Members::save(m_db, m_state.householdId, m_castId, d); }))
        return false;
    m_shown = d;
    if (saved)
        emit redrawRequested();
    return true;
}

// Nothing counts as typed while no person is shown. Otherwise the whole form is compared with the
// snapshot.
bool MemberDetailsPanel::hasTypedChanges() const { return m_castId != 0 && readForm() != m_shown; }

bool MemberDetailsPanel::settleTypedChanges()
{
    if (!hasTypedChanges())
        return true;
    // Save returns the result of saveDetails. Discard keeps the typed text in the form but takes
    // it as the new snapshot, so the same edits are not asked about again. Cancel falls through to
    // false.
    switch (m_ui.askToSave(QStringLiteral("変更を保存しますか？"))) {
    case Ui::SaveChoice::Save:
        return saveDetails();
    case Ui::SaveChoice::Discard:
        m_shown = readForm();
        return true;
    case Ui::SaveChoice::Cancel:
        break;
    }
    return false;
}

// Only MessageError is caught. Any other exception from Members::save still leaves this method.
void MemberDetailsPanel::saveValidChangesQuietly()
{
    if (!hasTypedChanges())
        return;
    try {
        Members::save(m_db, m_state.householdId, m_castId, readForm());
        m_shown = readForm();
    } catch (const MessageError &) {
        // Nobody is there to correct them; what was stored before stays.
    }
}

// The id is copied first because clearPerson zeroes m_castId before personDeleted is emitted. The
// household reload is asked for even when the person chose not to delete, or the person was
// already gone.
void MemberDetailsPanel::deletePerson()
{
    m_sourceSlot = 0;
    bool deleted = false;
    const int castId = m_castId;
    guarded(m_ui, [&] {
        const auto person = Members::load(m_db, castId);
        if (!person)
            return;
        const QString question =
            QStringLiteral("\"%1\" の情報を全て削除します、よろしいですか？").arg(person->details.name);
        if (m_ui.confirm(question)) {
            Members::remove(m_db, person->castId);
            deleted = true;
        }
    });
    if (deleted) {
        clearPerson();
        emit personDeleted(castId);
    }
    emit householdReloadRequested();
}

// The relation buttons are released first, so only the stored type for the new pair is shown, or
// none when there is none. A pending relation-source slot receives the partner's label. button()
// returns null for a type with no button, and then nothing is checked.
void MemberDetailsPanel::pickPartner()
{
    const QListWidgetItem *item = m_family->currentItem();
    if (!item)
        return;
    releaseRelationButtons();
    m_partnerId = item->data(CastIdRole).toInt();
    m_partnerLabel = QStringLiteral("%1 (%2)").arg(item->text(), item->data(RelationshipRole).toString());
    if (m_sourceSlot == 1 || m_sourceSlot == 2)
        m_sourceLabels[size_t(m_sourceSlot - 1)]->setText(m_partnerLabel);
    guarded(m_ui, [&] {
        if (const auto type = Members::relationType(m_db, m_castId, m_partnerId))
            if (QAbstractButton *shown = m_relationGroup->button(*type))
                shown->setChecked(true);
    });
}

// Does nothing unless a person, a partner and a household are all set. A redraw is requested only
// when guarded reports success.
void MemberDetailsPanel::setRelationType(int type)
{
    if (m_partnerId == 0 || m_castId == 0 || m_state.householdId == 0)
        return;
    if (!guarded(m_ui,
                 [&] { Members::setRelation(m_db, m_state.householdId, m_castId, m_partnerId, type, m_partnerLabel); }))
        return;
    emit redrawRequested();
}

// The list selection is cleared so the next row click is a fresh pick for this slot. Only the
// chosen slot's セット button is enabled.
void MemberDetailsPanel::chooseRelationSource(int slot)
{
    m_sourceSlot = slot;
    m_family->setCurrentItem(nullptr);
    m_family->clearSelection();
    m_sourceSetButtons[0]->setEnabled(slot == 1);
    m_sourceSetButtons[1]->setEnabled(slot == 2);
}

void MemberDetailsPanel::storeRelationSource(int slot)
{
    // Stores the partner picked last (id and label) as the source for this slot of the shown
    // person.
    guarded(m_ui, [&] { Members::setRelationSource(m_db, m_castId, slot, m_partnerId, m_partnerLabel); });
}
