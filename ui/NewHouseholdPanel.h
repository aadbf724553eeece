#pragma once

#include <QFrame>

struct AppState;
class BirthDateField;
class Database;
class QButtonGroup;
class QLineEdit;
class QRadioButton;
class QToolButton;
class Ui;

// "新規作成": the panel that creates a household together with its first person.
class NewHouseholdPanel : public QFrame {
    Q_OBJECT
public:
    NewHouseholdPanel(QWidget *parent, Database &db, Ui &ui, const AppState &state);

    // Preselects the generation from the settings and shows the panel; the fields keep
    // what they held from the last use.
    void open();
    // The sex buttons, to be joined with the add-member panel's into one group.
    QButtonGroup *sexGroup() const { return m_sexGroup; }
    BirthDateField *birthDateField() const { return m_birthDate; }

signals:
    void householdCreated(int householdId);

private:
    void createHousehold();

    Database &m_db;
    Ui &m_ui;
    const AppState &m_state;
    QLineEdit *m_name;
    QLineEdit *m_kana;
    BirthDateField *m_birthDate;
    QRadioButton *m_male;
    QRadioButton *m_female;
    QRadioButton *m_childGeneration;
    QRadioButton *m_parentGeneration;
    QButtonGroup *m_sexGroup;
    QButtonGroup *m_generationGroup;
};
