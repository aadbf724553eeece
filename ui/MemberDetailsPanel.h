#pragma once

#include "cases/Members.h"
#include "genogram/GenogramScene.h"

#include <QFrame>

#include <array>

class AgencyEditor;
struct AppState;
class BirthDateField;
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
// The panel saves into, relates and deletes only the person it shows.
class MemberDetailsPanel : public QFrame {
    Q_OBJECT
public:
    MemberDetailsPanel(QWidget *parent, Database &db, Ui &ui, const AppState &state);

    // A click on the genogram, before the person it hit (if any) is shown: releases the
    // relation buttons and hides the relation sources.
    void resetSelection();
    // Shows the person, with the other members in Family_LST; false (and the panel as it
    // was) when the person no longer exists.
    bool showPerson(int castId, const std::vector<Member> &members);
    // No person is at hand (deleted, or its household left): the fields are emptied and the
    // panel is disabled until a person is shown again.
    void clearPerson();
    // Typed details that were not saved are about to be left (another person or household,
    // or the window closes): asks whether to save them. False when the person chose
    // キャンセル, or saving failed; the details then stay as typed.
    bool settleTypedChanges();
    // Leaving without a person to ask (a shutdown signal): typed details that are valid are
    // saved as 保存 would save them; invalid ones are left unsaved.
    void saveValidChangesQuietly();
    bool hasTypedChanges() const;
    // A mouse release on the canvas ends a relation-source pick.
    void forgetSourceSlot();
    // The person agency block takes input only while a person is at hand.
    void setAgenciesEnabled(bool enabled);
    // Refills the person agency rows' choices from the settings (on household selection).
    void loadAgencyChoices();
    AgencyEditor *agencies() const { return m_agencies; }
    int shownPerson() const { return m_castId; }
    int partner() const { return m_partnerId; }
    QString partnerLabel() const { return m_partnerLabel; }
    BirthDateField *birthDateField() const { return m_birthDate; }

signals:
    void redrawRequested();
    void householdReloadRequested();
    void personDeleted(int castId);

private:
    struct TextField {
        QLineEdit *edit;
        QString Members::Details::*column;
    };
    struct FlagField {
        QCheckBox *box;
        bool Members::Details::*column;
    };
    void buildParticulars();
    void buildRelations();
    void buildCustody();
    void buildRelationSources();
    void buildRelationshipLabels();
    void buildAgencies();
    std::vector<TextField> textFields() const;
    std::vector<FlagField> flagFields() const;
    void fillForm(const Members::Details &details);
    Members::Details readForm() const;

    bool saveDetails();
    void deletePerson();
    void pickPartner();
    void setRelationType(int type);
    void chooseRelationSource(int slot);
    void storeRelationSource(int slot);
    void releaseRelationButtons();

    Database &m_db;
    Ui &m_ui;
    const AppState &m_state;

    int m_castId = 0;             // the person shown
    Members::Details m_shown;     // its details as the form showed them before any typing
    int m_partnerId = 0;          // the member picked in Family_LST
    QString m_partnerLabel;       // its name and, in brackets, its relationship
    int m_sourceSlot = 0;         // 1 or 2: the relation-source field the next pick fills
    int m_relationshipIndex = -1; // the relationship label chosen, -1 for none

    QLineEdit *m_name;
    QLineEdit *m_kana;
    BirthDateField *m_birthDate;
    QLineEdit *m_zip;
    QLineEdit *m_addr1;
    QLineEdit *m_addr2;
    QLineEdit *m_tel;
    QLineEdit *m_job;
    QLineEdit *m_annotation;
    QPlainTextEdit *m_memo;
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
    QGroupBox *m_relationshipBox;
    QButtonGroup *m_relationshipGroup;
    QListWidget *m_family;
    QButtonGroup *m_relationGroup;
    QAbstractButton *m_relationDummy;
    QAbstractButton *m_deleteButton;
    QFrame *m_sourcesPanel;
    AgencyEditor *m_agencies;
    std::array<QLineEdit *, 2> m_sourceLabels{};
    std::array<QAbstractButton *, 2> m_sourceSetButtons{};
    QButtonGroup *m_sourceGroup;
};
