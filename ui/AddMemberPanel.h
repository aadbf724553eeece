#pragma once

#include "cases/Relatives.h"

#include <QFrame>

struct AppState;
class BirthDateField;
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
    AddMemberPanel(QWidget *parent, Database &db, Ui &ui, const AppState &state);

    // Joins the sex buttons to the group they share with the new-household panel.
    void joinSexGroup(QButtonGroup *group);

    // Clears the fields and shows the relationships possible from the base person.
    void openFor(const Relatives::Base &base);
    BirthDateField *birthDateField() const { return m_birthDate; }
    const Relatives::Base &base() const { return m_base; }

signals:
    void redrawRequested();
    // A relative was stored; the panel has closed.
    void memberAdded(int castId);
    // The panel was opened for a new base person.
    void opened();

private:
    void addRelative();
    void cancel();
    void releaseSexButtons();
    // A relationship that implies a sex (父親, 妻, …) presses its button; the person may
    // still change it. Others release both.
    void preselectSex(int choice);

    Database &m_db;
    Ui &m_ui;
    const AppState &m_state;
    Relatives::Base m_base;
    QLineEdit *m_name;
    QLineEdit *m_kana;
    BirthDateField *m_birthDate;
    QRadioButton *m_male;
    QRadioButton *m_female;
    QRadioButton *m_preselected = nullptr; // the sex button the last relationship pressed
    QCheckBox *m_divorced;
    QCheckBox *m_separated;
    QCheckBox *m_unknown;
    QListWidget *m_relationships;
};
