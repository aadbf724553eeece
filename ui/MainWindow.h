#pragma once

#include "AppState.h"

#include <QMainWindow>

class AddMemberPanel;
class BackgroundBackup;
class BitmapView;
class BirthDateField;
class EcomapPanel;
class GenogramPanel;
class QAbstractButton;
class QLabel;
class QPushButton;
class ReportPanel;
class SettingsPanel;
class MemberDetailsPanel;
class QLineEdit;
class Database;
class HouseholdListPanel;
class NewHouseholdPanel;
class ScaledSurface;
class Ui;
namespace Backup {
struct Result;
}

// The one window of the application. It lays out the design surface with its panels, owns
// the shared state and wires the panels together; the work itself lives in the panels and
// in the core.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(Database &db, Ui &ui, QWidget *parent = nullptr);
    ~MainWindow() override;

    AppState &state() { return m_state; }
    ScaledSurface *surface() const { return m_surface; }
    GenogramPanel *genogramPanel() const { return m_genogram; }
    EcomapPanel *ecomapPanel() const { return m_ecomap; }
    MemberDetailsPanel *detailsPanel() const { return m_details; }
    BitmapView *genogramView() const;

    // Points the database at the current folder's case database, fills the household list
    // and reads the start-up settings. Runs once, right after the window is first on
    // screen: the window is there at once, however long a large file's list takes.
    void start();
    bool hasStarted() const { return m_started; }

    // A logout or system shutdown: nobody can answer a question, so typed details are
    // saved where valid and the window closes.
    void closeForShutdown();

protected:
    void showEvent(QShowEvent *event) override;
    // Typed details not yet saved are offered for saving first (キャンセル keeps the window);
    // closing after changes then backs up the day's work.
    void closeEvent(QCloseEvent *event) override;

private:
    void startWhenOnScreen();
    void buildSurface();
    void wirePanels();
    void wireOutput(QAbstractButton *saveGenogram, QAbstractButton *copyGenogram, QAbstractButton *printGenogram,
                    QAbstractButton *report);
    void placeOnScreen();
    // False when there is no database to work on (a login given up).
    bool pointAtCaseDatabase();
    void loadStartSettings();
    // The first start of a day copies the case database to DB/backup/, on a thread of its
    // own while the window is in use.
    void backUpOncePerDay();
    void showCreatedHousehold(int householdId);
    // Closing after changes copies the day's work over the day's backup.
    void backUpAtClose();
    void reportBackup(const Backup::Result &backup, const QString &failure);
    void openHousehold(int householdId, const QString &name);
    // Loads the current household's scene and draws its genogram.
    void redrawGenogram(bool alignRows = false);
    void alignRows();
    void clearGenogram();
    void showPerson(int castId);
    void showAddedMember(int castId);
    void leaveDeletedHousehold();
    // The date dialog for a birth-date field; an accepted date is written as yyyy/mm/dd.
    void pickBirthDate(BirthDateField *field);

    Database &m_db;
    Ui &m_ui;
    AppState m_state;
    bool m_started = false;
    bool m_startQueued = false;
    int m_exposeWaits = 0;
    bool m_shuttingDown = false;
    BackgroundBackup *m_backup = nullptr;
    quint64 m_changesAtBackup = 0; // the database's change count when the start's backup began
    bool m_backupFailureTold = false;

    ScaledSurface *m_surface = nullptr;
    GenogramPanel *m_genogram = nullptr;
    AddMemberPanel *m_addMember = nullptr;
    MemberDetailsPanel *m_details = nullptr;
    QLineEdit *m_registDate = nullptr;
    HouseholdListPanel *m_households = nullptr;
    NewHouseholdPanel *m_newHousehold = nullptr;
    EcomapPanel *m_ecomap = nullptr;
    QPushButton *m_showEcomap = nullptr;
    ReportPanel *m_report = nullptr;
    SettingsPanel *m_settings = nullptr;
    QAbstractButton *m_settingsIcon = nullptr;
    QLabel *m_staging = nullptr;     // PasteImage: the last clipboard copy
    QLabel *m_upgradeNote = nullptr; // shown while an opened file is brought to the newest layout
};
