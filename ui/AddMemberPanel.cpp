/*
 * Builds the panel that adds a relative to a base person and stores the new member. openFor resets
 * every field, clears both sex buttons and fills the relationship list from the base's castSel.
 * Selecting a row calls preselectSex, which presses the sex that Relatives::impliedSex derives and
 * remembers that button, so a later row without one can take back only what the panel pressed. 設定
 * sends the fields and the household's genogram position to Relatives::add inside guarded, then
 * either shows a refusal or hides and emits memberAdded. キャンセル hides and asks for a redraw.
 */
#include "AddMemberPanel.h"

#include "AppState.h"
#include "BirthDateField.h"
#include "Controls.h"
#include "Guarded.h"
#include "cases/Relatives.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QListWidget>
#include <QToolButton>

AddMemberPanel::AddMemberPanel(QWidget *parent, Database &db, Ui &ui, const AppState &state)
    : QFrame(parent), m_db(db), m_ui(ui), m_state(state)
{
    setObjectName(QStringLiteral("Cast_Tuika_PNL"));
    setGeometry(420, 73, 356, 280);
    setStyleSheet(QStringLiteral("QFrame#Cast_Tuika_PNL { background: white; border: 1px solid #b4b4b4; }"));

    using namespace Controls;
    label(this, "Add_cast_name_Label", QStringLiteral("氏名"), {10, 10, 40, 24});
    m_name = edit(this, "Add_cast_name", 32, {52, 10, 130, 24});
    label(this, "Add_cast_kana_Label", QStringLiteral("カナ"), {190, 10, 36, 24});
    m_kana = edit(this, "Add_cast_kana", 32, {228, 10, 118, 24});

    label(this, "N_SEIBETU_Label2", QStringLiteral("性別"), {10, 42, 40, 24});
    m_male = radio(this, "N_Otoko", QStringLiteral("男"), {52, 42, 50, 24});
    m_female = radio(this, "N_ONNA", QStringLiteral("女"), {104, 42, 50, 24});

    label(this, "Tuika_Seinengappi_Label", QStringLiteral("生年月日"), {10, 74, 64, 24});
    m_birthDate = new BirthDateField(this, "Tuika_Seinengappi", {76, 74, 106, 24}, "Image5", {186, 74, 26, 24});

    m_divorced = place(new QCheckBox(QStringLiteral("離婚"), this), "RIKON_CB", {10, 106, 70, 24});
    m_separated = place(new QCheckBox(QStringLiteral("別居"), this), "BEKKYO_CB", {84, 106, 70, 24});
    m_unknown = place(new QCheckBox(QStringLiteral("詳細不明"), this), "FUMEI_CB", {158, 106, 90, 24});

    label(this, "Add_PNL_Zokugara_Label", QStringLiteral("続柄"), {10, 138, 40, 24});
    m_relationships = place(new QListWidget(this), "Add_PNL_Zokugara", {52, 138, 170, 132});

    auto *accept = button(this, "SEttei", QStringLiteral("設定"), {232, 200, 114, 32});
    auto *cancel = button(this, "Button5", QStringLiteral("キャンセル"), {232, 238, 114, 32});
    for (QRadioButton *sex : {m_male, m_female})
        connect(sex, &QRadioButton::clicked, this, [this] { m_preselected = nullptr; });
    // Only a selected row is a choice (as for 設定), not one Tab made current.
    connect(m_relationships, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem *> selected = m_relationships->selectedItems();
        // An empty selection gives -1, as after the list is cleared in openFor.
        preselectSex(selected.isEmpty() ? -1 : m_relationships->row(selected.first()));
    });
    connect(accept, &QPushButton::clicked, this, &AddMemberPanel::addRelative);
    connect(cancel, &QPushButton::clicked, this, &AddMemberPanel::cancel);
}

void AddMemberPanel::joinSexGroup(QButtonGroup *group)
{
    group->addButton(m_male);
    group->addButton(m_female);
}

void AddMemberPanel::openFor(const Relatives::Base &base)
{
    m_base = base;
    m_name->clear();
    m_kana->clear();
    m_birthDate->clear();
    m_divorced->setChecked(false);
    m_separated->setChecked(false);
    m_unknown->setChecked(false);
    // Nothing of the last addition carries over: a grandmother must not inherit the
    // grandfather's sex.
    releaseSexButtons();
    emit opened();
    m_relationships->clear();
    m_relationships->addItems(Relatives::choicesFor(base.castSel));
    show();
    raise();
    m_name->setFocus();
}

void AddMemberPanel::releaseSexButtons()
{
    m_preselected = nullptr;
    // Once joinSexGroup has put the buttons in a shared group, the release goes through
    // Controls::checkOnly with -1 for the whole group rather than button by button.
    if (QButtonGroup *group = m_male->group()) {
        Controls::checkOnly(group, -1);
        return;
    }
    m_male->setChecked(false);
    m_female->setChecked(false);
}

void AddMemberPanel::preselectSex(int choice)
{
    const std::optional<bool> male = Relatives::impliedSex(m_base.castSel, choice);
    if (male) {
        // The pressed button is remembered so that a later row with no implied sex releases it,
        // unless the person has since pressed the other one.
        m_preselected = *male ? m_male : m_female;
        m_preselected->setChecked(true);
    } else if (m_preselected && m_preselected->isChecked()) {
        // Only a sex this panel chose is taken back; one the person pressed stays.
        releaseSexButtons();
    }
}

void AddMemberPanel::addRelative()
{
    // Only a selected row is a choice: keyboard focus alone makes a row current without
    // selecting it.
    const QList<QListWidgetItem *> selected = m_relationships->selectedItems();
    const int choice = selected.isEmpty() ? -1 : m_relationships->row(selected.first());
    // With no row selected the panel asks for a relationship and stays open with everything typed
    // so far.
    if (choice < 0) {
        m_ui.information(QStringLiteral("続柄を設定してください。"));
        return;
    }
    Relatives::NewMember member;
    member.baseCastSel = m_base.castSel;
    member.slot = m_base.slot;
    member.choice = choice;
    member.name = m_name->text();
    member.kana = m_kana->text();
    // member.male is set only when one sex button is checked; otherwise it keeps its default.
    if (m_male->isChecked() || m_female->isChecked())
        member.male = m_male->isChecked();
    member.birthDate = m_birthDate->text();
    member.divorced = m_divorced->isChecked();
    member.separated = m_separated->isChecked();
    member.detailsUnknown = m_unknown->isChecked();

    Relatives::Household household;
    household.householdId = m_state.householdId;
    household.descentX = m_state.genogram.descent.x();
    household.descentY = m_state.genogram.descent.y();
    household.parentsRowY = m_state.genogram.parentsRowY();

    Relatives::Added added;
    // When guarded reports a failure, the panel stays open and nothing is emitted.
    if (!guarded(m_ui, [&] { added = Relatives::add(m_db, household, member); }))
        return;
    // A refusal is shown while the panel stays open, so the person can change the choice and press
    // 設定 again.
    if (!added.refusal.isEmpty()) {
        m_ui.information(added.refusal);
        return;
    }
    hide();
    // Listeners get the new relative's castId only after the panel has hidden.
    emit memberAdded(added.castId);
}

void AddMemberPanel::cancel()
{
    hide();
    // Cancelling stores nothing; listeners only redraw.
    emit redrawRequested();
}
