#include "MainWindow.h"

#include "AddMemberPanel.h"
#include "AgencyBlock.h"
#include "BirthDateField.h"
#include "BitmapView.h"
#include "Controls.h"
#include "DateSetDialog.h"
#include "DiagramOutput.h"
#include "EcomapPanel.h"
#include "GenogramPanel.h"
#include "Guarded.h"
#include "HouseholdListPanel.h"
#include "LoginDialog.h"
#include "MemberDetailsPanel.h"
#include "NewHouseholdPanel.h"
#include "ReportPanel.h"
#include "ScaledSurface.h"
#include "SettingsPanel.h"
#include "data/BackgroundBackup.h"
#include "data/Backup.h"
#include "data/Database.h"
#include "data/DatabaseLocation.h"
#include "data/Settings.h"
#include "dates/JapaneseEra.h"
#include "ecomap/EcomapPainter.h"
#include "genogram/Canvas.h"
#include "genogram/GenogramEditing.h"
#include "genogram/GenogramLoader.h"
#include "genogram/GenogramPainter.h"
#include "system/PrivateFiles.h"
#include "system/ShutdownSignals.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

namespace {

constexpr QSize DesignSize(1510, 890);

QFrame *frame(QWidget *parent, const char *name, const QRect &rect, const QString &style = {})
{
    auto *panel = Controls::place(new QFrame(parent), name, rect);
    if (!style.isEmpty())
        panel->setStyleSheet(QStringLiteral("QFrame#%1 { %2 }").arg(QLatin1String(name), style));
    return panel;
}

} // namespace

MainWindow::MainWindow(Database &db, Ui &ui, QWidget *parent) : QMainWindow(parent), m_db(db), m_ui(ui)
{
    setObjectName(QStringLiteral("THarunireMain"));
    setWindowTitle(QStringLiteral("Harunire"));
    // Failure (the folder exists, or it cannot be made) changes nothing: output picks its
    // own place later.
    PrivateFiles::makeFolder(QDir::current().filePath(QStringLiteral("image")));
    buildSurface();
    setCentralWidget(m_surface);
    placeOnScreen();
    clearGenogram();
}

MainWindow::~MainWindow() = default;

void MainWindow::placeOnScreen()
{
    // The design size where it fits; on a smaller screen (a laptop's 1366 x 768) as large
    // as fits with the design's proportions, the surface scaling everything with it.
    QSize size = DesignSize;
    const QRect available = screen() ? screen()->availableGeometry() : QRect(QPoint(), DesignSize);
    if (available.isValid() && (size.width() > available.width() || size.height() > available.height()))
        size.scale(available.size(), Qt::KeepAspectRatio);
    resize(size);
    move(available.center() - QPoint(size.width() / 2, size.height() / 2));
}

void MainWindow::buildSurface()
{
    using namespace Controls;
    m_surface = new ScaledSurface(DesignSize);
    m_surface->setObjectName(QStringLiteral("ScaledLayout1"));
    m_surface->setAutoFillBackground(true);
    QPalette palette = m_surface->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(0xFFFDFDF2));
    m_surface->setPalette(palette);
    QFont base = m_surface->font();
    base.setFamily(QStringLiteral("IPAexGothic"));
    base.setPixelSize(13);
    m_surface->setFont(base);
    QWidget *s = m_surface;

    // Created from bottom to top: a later control covers an earlier one.
    m_genogram = new GenogramPanel(s, m_db, m_ui, m_state);
    m_staging = label(s, "PasteImage", {}, {585, 700, 232, 151});
    m_staging->hide();
    auto *saveGenogram = button(s, "GazouSave", QStringLiteral("画像保存"), {808, 15, 138, 41});
    m_showEcomap = button(s, "EcoMap_Dosp", QStringLiteral("エコマップ"), {639, 14, 149, 42});
    m_addMember = new AddMemberPanel(s, m_db, m_ui, m_state);
    m_addMember->hide();
    // Part of the design, kept hidden: the member list travels with the scene instead.
    place(new QListWidget(s), "Family_List_W", {789, 816, 200, 253})->hide();
    m_details = new MemberDetailsPanel(s, m_db, m_ui, m_state);

    frame(s, "KazokuTuika_Sel_PNL", {616, 244, 149, 90})->hide();
    label(s, "Label19", QStringLiteral("作成日"), {1253, 5, 46, 22});
    m_registDate = edit(s, "Regist_Date", 40, {1301, 5, 133, 22});
    m_registDate->setReadOnly(true);

    m_households = new HouseholdListPanel(s, m_db, m_ui, m_state);

    auto *settingsIcon = place(new QToolButton(s), "Image14", {1452, 4, 32, 18});
    settingsIcon->setText(QStringLiteral("⚙"));
    settingsIcon->setToolTip(QStringLiteral("設定"));
    m_settingsIcon = settingsIcon;

    auto *printGenogram = button(s, "Gazou_Insatu", QStringLiteral("画像印刷"), {951, 15, 138, 41});
    auto *copyGenogram = button(s, "Haru_Crip", QStringLiteral("クリップボードコピー"), {499, 14, 126, 42});
    auto *report = button(s, "Tyouhyou_Btn", QStringLiteral("帳票"), {1094, 15, 138, 41});
    // Created last but one: it is brought in front whenever it is opened.
    m_newHousehold = new NewHouseholdPanel(s, m_db, m_ui, m_state);
    m_newHousehold->hide();
    m_report = new ReportPanel(s, m_db, m_ui, m_state);
    m_settings = new SettingsPanel(s, m_db, m_ui, QDir::current().filePath(QStringLiteral("harunire-mail.ini")));
    m_ecomap = new EcomapPanel(s, m_db, m_ui, m_state);
    m_ecomap->keepInFront(m_genogram->shiftPanel());

    m_surface->captureDesign();
    wirePanels();
    wireOutput(saveGenogram, copyGenogram, printGenogram, report);
}

void MainWindow::wirePanels()
{
    m_addMember->joinSexGroup(m_newHousehold->sexGroup());
    for (BirthDateField *field :
         {m_newHousehold->birthDateField(), m_addMember->birthDateField(), m_details->birthDateField()})
        connect(field, &BirthDateField::pickRequested, this, &MainWindow::pickBirthDate);

    connect(m_households, &HouseholdListPanel::householdChosen, this, &MainWindow::openHousehold);
    connect(m_households, &HouseholdListPanel::newHouseholdRequested, this, [this] {
        m_genogram->endEnclosure();
        m_newHousehold->open();
    });
    connect(m_households, &HouseholdListPanel::householdDeleted, this, &MainWindow::leaveDeletedHousehold);
    connect(m_newHousehold, &NewHouseholdPanel::householdCreated, this, &MainWindow::showCreatedHousehold);

    connect(m_genogram, &GenogramPanel::redrawRequested, this, [this] { redrawGenogram(); });
    connect(m_genogram, &GenogramPanel::alignRowsRequested, this, &MainWindow::alignRows);
    connect(m_genogram, &GenogramPanel::addRelativeRequested, m_addMember, &AddMemberPanel::openFor);
    connect(m_genogram, &GenogramPanel::selectionReset, m_details, &MemberDetailsPanel::resetSelection);
    connect(m_genogram, &GenogramPanel::personSelected, this, &MainWindow::showPerson);
    connect(m_genogram, &GenogramPanel::otherRelatedAdded, this, &MainWindow::showAddedMember);
    connect(m_genogram->view(), &BitmapView::mouseReleased, m_details, &MemberDetailsPanel::forgetSourceSlot);

    connect(m_addMember, &AddMemberPanel::redrawRequested, this, [this] { redrawGenogram(); });
    connect(m_addMember, &AddMemberPanel::memberAdded, this, &MainWindow::showAddedMember);
    connect(m_addMember, &AddMemberPanel::opened, m_details, [this] { m_details->setAgenciesEnabled(false); });

    connect(m_showEcomap, &QPushButton::clicked, m_ecomap, &EcomapPanel::display);
    connect(m_genogram, &GenogramPanel::diagramShifted, this, [this] {
        if (m_ecomap->isOpen())
            m_ecomap->display();
    });

    connect(m_details, &MemberDetailsPanel::redrawRequested, this, [this] { redrawGenogram(); });
    connect(m_details, &MemberDetailsPanel::personDeleted, this, [this] { m_state.personId = 0; });
    connect(m_details, &MemberDetailsPanel::householdReloadRequested, this, [this] { redrawGenogram(); });
}

void MainWindow::wireOutput(QAbstractButton *saveGenogram, QAbstractButton *copyGenogram,
                            QAbstractButton *printGenogram, QAbstractButton *report)
{
    auto *genogram =
        new DiagramOutput(this, m_db, m_ui, m_state, m_staging,
                          {false, [this] { return m_genogram->view()->image(); },
                           [this] { return QRectF(GenogramPainter::extentRect(m_state.genogram)); },
                           [this](QPainter &painter) { GenogramPainter::paintExtent(painter, m_state.genogram); },
                           [this] { m_genogram->endEnclosure(); }});
    auto *ecomap =
        new DiagramOutput(this, m_db, m_ui, m_state, m_staging,
                          {true,
                           [this] { return m_ecomap->view()->image(); },
                           [] { return QRectF(0, 0, EcomapCanvas::Width, EcomapCanvas::Height); },
                           [this](QPainter &painter) { EcomapPainter::paintOnWhite(painter, m_ecomap->scene()); },
                           {}});
    connect(saveGenogram, &QAbstractButton::clicked, genogram, &DiagramOutput::save);
    connect(copyGenogram, &QAbstractButton::clicked, genogram, &DiagramOutput::copy);
    connect(printGenogram, &QAbstractButton::clicked, genogram, &DiagramOutput::print);
    connect(m_ecomap->saveButton(), &QAbstractButton::clicked, ecomap, &DiagramOutput::save);
    connect(m_ecomap->copyButton(), &QAbstractButton::clicked, ecomap, &DiagramOutput::copy);
    connect(m_ecomap->printButton(), &QAbstractButton::clicked, ecomap, &DiagramOutput::print);
    connect(report, &QAbstractButton::clicked, m_report, &ReportPanel::build);

    connect(m_settingsIcon, &QAbstractButton::clicked, m_settings, &SettingsPanel::open);
    connect(m_settings, &SettingsPanel::imageExtChanged, this, [this](const QString &ext) { m_state.imageExt = ext; });
    connect(m_settings, &SettingsPanel::choicesChanged, this, [this] {
        m_ecomap->agencies()->refreshChoices();
        m_details->agencies()->refreshChoices();
    });
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_started && !m_startQueued) {
        m_startQueued = true;
        QTimer::singleShot(0, this, &MainWindow::startWhenOnScreen);
    }
}

void MainWindow::startWhenOnScreen()
{
    if (m_started)
        return;
    // The desktop shows the window a moment after it is asked to; a few waits of 10 ms,
    // then the start goes ahead in any case.
    if (windowHandle() && !windowHandle()->isExposed() && m_exposeWaits++ < 30) {
        QTimer::singleShot(10, this, &MainWindow::startWhenOnScreen);
        return;
    }
    repaint();
    start();
}

void MainWindow::start()
{
    m_started = true;
    if (!pointAtCaseDatabase()) {
        // Without a login there is nothing to work on.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    loadStartSettings();
}

bool MainWindow::pointAtCaseDatabase()
{
    // An office's harunire.ini names a server: its workers log in first.
    DatabaseLocation location;
    try {
        location = DatabaseLocation::fromIni(QDir::currentPath());
    } catch (const MessageError &e) {
        m_ui.error(e.message());
        return false;
    }
    if (location.isServer()) {
        LoginDialog login(this, m_db, location);
        return m_ui.runModal(login) == QDialog::Accepted;
    }
    const QString file = QDir::currentPath() + QStringLiteral("/DB/HARUNIRE.FDB");
    // A case database made by an older copy, or copied in, may be open to others.
    PrivateFiles::tighten(file);
    m_db.setFile(file);
    // The first read opens the file; an older file is upgraded then, which on a large one
    // takes seconds. The note is painted before the work starts, so that the window does
    // not look hung, and goes when the list is there.
    m_db.setUpgradeAnnouncer([this](const QString &message) {
        if (!m_upgradeNote) {
            m_upgradeNote = new QLabel(this);
            m_upgradeNote->setObjectName(QStringLiteral("Upgrade_Label"));
            m_upgradeNote->setAlignment(Qt::AlignCenter);
            m_upgradeNote->setStyleSheet(QStringLiteral("background: white; border: 1px solid gray; padding: 12px;"));
        }
        m_upgradeNote->setText(message);
        m_upgradeNote->adjustSize();
        m_upgradeNote->move((width() - m_upgradeNote->width()) / 2, (height() - m_upgradeNote->height()) / 2);
        m_upgradeNote->show();
        m_upgradeNote->raise();
        m_upgradeNote->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    return true;
}

void MainWindow::loadStartSettings()
{
    // The list is the first database access; when it fails, the rest of start-up is skipped.
    const bool listed = m_households->reload();
    if (m_upgradeNote)
        m_upgradeNote->hide();
    if (!listed)
        return;
    // What opening the file found (it was brought to the newest layout just now) is told
    // once, at this start.
    if (const QString notice = m_db.takeUpgradeNotice(); !notice.isEmpty())
        m_ui.information(notice);
    guarded(m_ui, [&] { m_state.imageExt = Settings::imageExt(m_db); });
    backUpOncePerDay();
}

void MainWindow::backUpOncePerDay()
{
    // A server's database is backed up on the server (harunire-admin backup).
    if (m_db.onServer())
        return;
    if (!m_backup) {
        m_backup = new BackgroundBackup(this);
        connect(m_backup, &BackgroundBackup::finished, this, [this](const Backup::Result &backup) {
            reportBackup(backup,
                         QStringLiteral("今日のバックアップを作成できませんでした。作業はこのまま続けられます。"));
        });
    }
    // What is written from here on may be missing from this backup: closing after it
    // backs up again.
    m_changesAtBackup = m_db.committedChanges();
    m_backup->startDaily(m_db.file(), m_state.clock.today());
}

void MainWindow::backUpAtClose()
{
    // A start's backup still running is given up, part file and all: the program ends
    // now, not when the copy is done.
    if (m_backup)
        m_backup->abandon();
    // Asked to end by the system, the program ends within moments, without a backup.
    if (!m_started || ShutdownSignals::requested() || m_db.onServer() || m_db.committedChanges() == m_changesAtBackup)
        return;
    hide();
    const Backup::Result backup =
        Backup::replaceToday(m_db.file(), m_state.clock.today(), [] { return ShutdownSignals::requested(); });
    reportBackup(backup, QStringLiteral("終了時のバックアップを作成できませんでした。"));
}

void MainWindow::reportBackup(const Backup::Result &backup, const QString &failure)
{
    // Work goes on either way; a failure is told once a session.
    if (backup.outcome == Backup::Result::Outcome::Failed) {
        if (!m_backupFailureTold)
            m_ui.error(failure + u'\n' + backup.message);
        m_backupFailureTold = true;
    } else if (backup.outcome == Backup::Result::Outcome::Made && !backup.message.isEmpty()) {
        m_ui.information(backup.message);
    }
}

void MainWindow::showCreatedHousehold(int householdId)
{
    m_households->reload();
    // The new household is the one the person works on now: drawn, and marked in the list,
    // so that "削除" can only mean it.
    openHousehold(householdId, m_households->nameOf(householdId));
    m_details->setAgenciesEnabled(true);
}

void MainWindow::openHousehold(int householdId, const QString &name)
{
    if (!m_details->settleTypedChanges()) {
        m_households->highlight(m_state.householdId);
        return;
    }
    m_households->highlight(householdId);
    // The person-level parts of the window start afresh with each household; a panel
    // opened for a person of the last household would add to this one.
    m_genogram->endEnclosure();
    m_addMember->hide();
    m_details->clearPerson();
    m_state.personId = 0;
    m_state.householdId = householdId;
    m_state.householdName = name;
    m_details->loadAgencyChoices();
    m_ecomap->householdChosen();
    redrawGenogram();
}

void MainWindow::redrawGenogram(bool alignRows)
{
    if (m_state.householdId == 0) {
        // No household: the canvas stays as blank as it was at start.
        m_state.genogram = GenogramScene{};
        clearGenogram();
        return;
    }
    QImage canvas = m_genogram->view()->takeImage();
    guarded(m_ui, [&] {
        auto scene = GenogramLoader::loadScene(m_db, m_state.householdId, m_state.clock.now(), alignRows);
        m_state.genogram = scene ? std::move(*scene) : GenogramScene{};
        m_state.genogram.enclosure = m_genogram->enclosure();
        GenogramPainter::paintCanvas(canvas, m_state.genogram);
        m_registDate->setText(JapaneseEra::longDate(m_state.genogram.registDate));
    });
    m_genogram->view()->setImage(std::move(canvas));
}

void MainWindow::alignRows()
{
    redrawGenogram(true);
    guarded(m_ui, [&] { GenogramEditing::saveRows(m_db, m_state.genogram); });
}

void MainWindow::showPerson(int castId)
{
    if (castId != m_details->shownPerson() && !m_details->settleTypedChanges())
        return;
    if (m_details->showPerson(castId, m_state.genogram.members))
        m_state.personId = castId;
}

void MainWindow::showAddedMember(int castId)
{
    // The details show the person they would save into: the one just added.
    redrawGenogram();
    m_details->resetSelection();
    showPerson(castId);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_shuttingDown) {
        m_details->saveValidChangesQuietly();
    } else if (!m_details->settleTypedChanges()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        backUpAtClose();
}

void MainWindow::closeForShutdown()
{
    m_shuttingDown = true;
    close();
}

void MainWindow::leaveDeletedHousehold()
{
    // A household the list no longer offers cannot stay current: nothing may be drawn for
    // it or added to it until another household is chosen.
    m_state.householdId = 0;
    m_state.householdName.clear();
    m_state.personId = 0;
    m_state.genogram = GenogramScene{};
    m_genogram->endEnclosure();
    m_addMember->hide();
    m_details->clearPerson();
    m_ecomap->householdChosen();
    m_registDate->clear();
    clearGenogram();
}

void MainWindow::clearGenogram() { m_genogram->view()->setImage(GenogramCanvas::blank()); }

void MainWindow::pickBirthDate(BirthDateField *field)
{
    DateSetDialog dialog(this, m_ui, m_state.clock, m_state.selectedDate);
    // A table of 20 years from next year downwards, with ages.
    dialog.yearTable = {m_state.clock.today().startOfDay().addMonths(12), true, 20, true};
    if (m_ui.runModal(dialog) == QDialog::Accepted)
        field->setText(m_state.selectedDate.toString(QStringLiteral("yyyy/MM/dd")));
}

BitmapView *MainWindow::genogramView() const { return m_genogram->view(); }
