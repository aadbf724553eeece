#pragma once

#include <QFrame>

struct AppState;
class Database;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QToolButton;
class Ui;

// "家族の追加": the panel that adds a relative to the base person picked on the genogram.
class AddMemberPanel : public QFrame {
    Q_OBJECT
public:
    AddMemberPanel(QWidget *parent, Database &db, Ui &ui, AppState &state);

    // Joins the sex buttons to the group they share with the new-household panel.
    void joinSexGroup(QButtonGroup *group);

    // Clears the fields and shows the relationships possible from the base person.
    void Button3Click();

signals:
    void redrawRequested();
    // A relative was stored; the panel has closed.
    void memberAdded(int castId);
    // The panel was opened for a new base person.
    void opened();

private:
    void SEtteiClick();
    void Button4Click();

    Database &m_db;
    Ui &m_ui;
    AppState &m_state;
    QLineEdit *m_name;
    QLineEdit *m_kana;
    QLineEdit *m_birthDate;
    QToolButton *m_dateButton;
    QRadioButton *m_male;
    QRadioButton *m_female;
    QCheckBox *m_divorced;
    QCheckBox *m_separated;
    QCheckBox *m_unknown;
    QListWidget *m_relationships;
};
