/*
 * Builds a fixed-position form for a new household's first person (name, kana, sex, birth date,
 * generation) and creates the household from it. open() resets the fields, preselects the
 * generation from the stored settings and then shows the panel. The accept button runs
 * createHousehold, which passes the form and today's date from the shared clock to
 * Households::create under guarded. Only on success does it hide the panel and emit
 * householdCreated with the new id. Cancel only hides, so whatever was typed stays until the next
 * open().
 */
#include "NewHouseholdPanel.h"

#include "AppState.h"
#include "BirthDateField.h"
#include "Controls.h"
#include "Guarded.h"
#include "cases/Households.h"
#include "data/Settings.h"

#include <QButtonGroup>
#include <QToolButton>

NewHouseholdPanel::NewHouseholdPanel(QWidget *parent, Database &db, Ui &ui, const AppState &state)
    : QFrame(parent), m_db(db), m_ui(ui), m_state(state)
{
    setObjectName(QStringLiteral("New_PNL"));
    setGeometry(992, 89, 365, 157);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("QFrame#New_PNL { background: white; border: 1px solid #b4b4b4; }"));

    using namespace Controls;
    label(this, "New_Name_Label", QStringLiteral("氏名"), {10, 10, 40, 24});
    m_name = edit(this, "New_Name", 32, {52, 10, 140, 24});
    label(this, "New_Kana_Label", QStringLiteral("カナ"), {200, 10, 36, 24});
    m_kana = edit(this, "New_Kana", 32, {236, 10, 120, 24});

    label(this, "N_SEIBETU_Label", QStringLiteral("性別"), {10, 42, 40, 24});
    m_male = radio(this, "New_Otoko", QStringLiteral("男"), {52, 42, 50, 24});
    m_female = radio(this, "New_Onna", QStringLiteral("女"), {104, 42, 50, 24});
    m_sexGroup = new QButtonGroup(this);
    m_sexGroup->setObjectName(QStringLiteral("N_SEIBETU"));
    m_sexGroup->addButton(m_male);
    m_sexGroup->addButton(m_female);
    // Male and child are the starting choices, so each exclusive group always has one button
    // checked and isChecked() on either button gives a definite answer.
    m_male->setChecked(true);

    label(this, "New_Seinengappi_Label", QStringLiteral("生年月日"), {10, 74, 64, 24});
    m_birthDate = new BirthDateField(this, "New_Seinengappi", {76, 74, 116, 24}, "Image13", {196, 74, 26, 24});

    label(this, "SEDAI_Label", QStringLiteral("世代"), {10, 106, 40, 24});
    m_childGeneration = radio(this, "Kosedai_RB", QStringLiteral("子"), {52, 106, 50, 24});
    m_parentGeneration = radio(this, "OYAsedai_RB", QStringLiteral("親"), {104, 106, 50, 24});
    m_generationGroup = new QButtonGroup(this);
    m_generationGroup->setObjectName(QStringLiteral("SEDAI"));
    m_generationGroup->addButton(m_childGeneration);
    m_generationGroup->addButton(m_parentGeneration);
    m_childGeneration->setChecked(true);

    auto *accept = button(this, "Button8", QStringLiteral("設定"), {196, 120, 76, 30});
    auto *cancel = button(this, "Button7", QStringLiteral("キャンセル"), {278, 120, 80, 30});
    connect(accept, &QPushButton::clicked, this, &NewHouseholdPanel::createHousehold);
    connect(cancel, &QPushButton::clicked, this, &QWidget::hide);
}

void NewHouseholdPanel::open()
{
    // Each household starts from an empty form: the last one's name invites a duplicate.
    m_name->clear();
    m_kana->clear();
    m_birthDate->clear();
    m_male->setChecked(true);
    // The stored choice is optional: with no value the generation buttons keep whatever was
    // checked last, true checks parent and false checks child. A failure inside guarded does not
    // stop the panel from being shown.
    guarded(m_ui, [&] {
        if (const auto parent = Settings::preselectParentGeneration(m_db))
            (*parent ? m_parentGeneration : m_childGeneration)->setChecked(true);
    });
    show();
    raise();
    m_name->setFocus();
}

void NewHouseholdPanel::createHousehold()
{
    const NewHousehold input{m_name->text(), m_kana->text(), m_male->isChecked(), m_birthDate->text(),
                             m_parentGeneration->isChecked()};
    int id = 0;
    // id keeps 0 unless create returns. When guarded returns false the panel stays open with the
    // input intact, and no signal is emitted.
    if (!guarded(m_ui, [&] { id = Households::create(m_db, input, m_state.clock.today()); }))
        return;
    hide();
    emit householdCreated(id);
}
