#pragma once

#include "genogram/GenogramScene.h"

#include <QFrame>

#include <array>

struct AppState;
class Database;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;
class Ui;

// The member details beside the genogram: the selected person's particulars, its relation
// lines with the other members, the relation sources of a related person, and deletion.
class MemberDetailsPanel : public QFrame {
    Q_OBJECT
public:
    MemberDetailsPanel(QWidget *parent, Database &db, Ui &ui, AppState &state);

    // The click on the genogram: releases the relation buttons and hides the relation
    // sources, then shows the person in CurrentCastId (with the other members in Family_LST).
    void resetSelection();
    void showPerson(const std::vector<Member> &members);
    // A new household was chosen: nothing of the last person stays.
    void resetForHousehold();
    // No person is at hand (deleted, or its household left): the fields are emptied, the
    // panel is disabled and CurrentCastId is 0 until a person is shown again.
    void clearPerson();
    // The person agency block takes input only while a person is at hand.
    void setAgenciesEnabled(bool enabled);

signals:
    void redrawRequested();
    void householdReloadRequested();

private:
    void Button6Click();
    void Del_BTNClick();
    void Family_LSTClick();
    void Btn1Click(int type);
    void chooseRelationSource(int slot);
    void storeRelationSource(int slot);
    void releaseRelationButtons();

    Database &m_db;
    Ui &m_ui;
    AppState &m_state;

    QLineEdit *m_name;
    QLineEdit *m_kana;
    QLineEdit *m_birthDate;
    QLineEdit *m_zip;
    QLineEdit *m_addr1;
    QLineEdit *m_addr2;
    QLineEdit *m_tel;
    QLineEdit *m_job;
    QLineEdit *m_tyusyaku;
    QPlainTextEdit *m_bikou;
    std::array<QRadioButton *, 3> m_sex{};
    QButtonGroup *m_sexGroup;
    QGroupBox *m_custodyBox;
    std::array<QRadioButton *, 4> m_custody{};
    QButtonGroup *m_custodyGroup;
    QCheckBox *m_main;
    QCheckBox *m_nameDisp;
    QCheckBox *m_deceased;
    QCheckBox *m_unknown;
    QCheckBox *m_divorced;
    QCheckBox *m_separated;
    QGroupBox *m_zokugaraBox;
    QButtonGroup *m_zokugaraGroup;
    QListWidget *m_family;
    QButtonGroup *m_relationGroup;
    QAbstractButton *m_relationDummy;
    QAbstractButton *m_deleteButton;
    QFrame *m_sourcesPanel;
    QFrame *m_agencies;
    std::array<QLineEdit *, 2> m_sourceLabels{};
    std::array<QAbstractButton *, 2> m_sourceSetButtons{};
    QButtonGroup *m_sourceGroup;
};
