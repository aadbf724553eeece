#pragma once

#include <QFrame>

struct AppState;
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
    NewHouseholdPanel(QWidget *parent, Database &db, Ui &ui, AppState &state);

    // Preselects the generation from the settings and shows the panel; the fields keep
    // what they held from the last use.
    void open();
    // The sex buttons, to be joined with the add-member panel's into one group.
    QButtonGroup *sexGroup() const { return m_sexGroup; }

signals:
    void householdCreated(int setaiId);

private:
    void Button8Click();

    Database &m_db;
    Ui &m_ui;
    AppState &m_state;
    QLineEdit *m_name;
    QLineEdit *m_kana;
    QLineEdit *m_birthDate;
    QToolButton *m_dateButton;
    QRadioButton *m_male;
    QRadioButton *m_female;
    QRadioButton *m_childGeneration;
    QRadioButton *m_parentGeneration;
    QButtonGroup *m_sexGroup;
    QButtonGroup *m_generationGroup;
};
