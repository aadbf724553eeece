#include "MainWindow.h"

#include "AddMemberPanel.h"
#include "BitmapView.h"
#include "Controls.h"
#include "DateSetDialog.h"
#include "GenogramCanvasController.h"
#include "Guarded.h"
#include "HouseholdListPanel.h"
#include "MemberDetailsPanel.h"
#include "NewHouseholdPanel.h"
#include "ScaledSurface.h"
#include "data/Database.h"
#include "data/Settings.h"
#include "dates/JapaneseEra.h"
#include "genogram/Canvas.h"
#include "genogram/GenogramEditing.h"
#include "genogram/GenogramRedraw.h"

#include <QAbstractButton>
#include <QDir>
#include <QListWidget>
#include <QScreen>
#include <QToolButton>

namespace {

constexpr QSize DesignSize(1510, 890);

QFrame *frame(QWidget *parent, const char *name, const QRect &rect, const QString &style = {})
{
    auto *panel = Controls::place(new QFrame(parent), name, rect);
    if (!style.isEmpty())
        panel->setStyleSheet(QStringLiteral("QFrame#%1 { %2 }").arg(QLatin1String(name), style));
    return panel;
}

// A full-size panel with its small close image in the top right corner.
QFrame *fullPanel(QWidget *parent, const char *name)
{
    auto *panel =
        frame(parent, name, {8, 4, 1496, 882}, QStringLiteral("background: #fdfdf2; border: 1px solid #b4b4b4;"));
    auto *close = new QToolButton(panel);
    close->setObjectName(QLatin1String(name) + QStringLiteral("_Close"));
    close->setGeometry(1476, 11, 14, 14);
    close->setText(QStringLiteral("×"));
    close->setToolTip(QStringLiteral("終了"));
    QObject::connect(close, &QToolButton::clicked, panel, &QWidget::hide);
    panel->hide();
    return panel;
}

} // namespace

MainWindow::MainWindow(Database &db, Ui &ui, QWidget *parent) : QMainWindow(parent), m_db(db), m_ui(ui)
{
    setObjectName(QStringLiteral("THarunireMain"));
    setWindowTitle(QStringLiteral("Harunire"));
    // Failure (the folder exists, or it cannot be made) changes nothing: output picks its
    // own place later.
    QDir::current().mkdir(QStringLiteral("image"));
    buildSurface();
    setCentralWidget(m_surface);
    placeOnScreen();
    Genogram_ClearCanvas();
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
    auto *hint =
        label(s, "Label66", QStringLiteral("〇▢の枠内をダブルクリック、または右クリックで家族の追加が行えます。"),
              {356, 657, 433, 25});
    hint->setAlignment(Qt::AlignCenter);
    QFont hintFont = hint->font();
    hintFont.setPixelSize(14);
    hint->setFont(hintFont);

    label(s, "PasteImage", {}, {585, 700, 232, 151})->hide();
    place(new QLineEdit(s), "Key_IN_Dummy", {60, 636, 100, 22});

    auto *mainPanel = frame(s, "Main_Panel", {36, 60, 752, 600});
    frame(mainPanel, "Rectangle1", {0, 0, 752, 600}, QStringLiteral("background: white; border: 1px solid #7a7a7a;"));
    m_genogram = place(new BitmapView(mainPanel), "Image1", {1, 1, GenogramCanvas::Width, GenogramCanvas::Height});

    button(s, "Button11", QStringLiteral("図形位置調整"), {224, 16, 105, 37});
    button(s, "GazouSave", QStringLiteral("画像保存"), {808, 15, 138, 41});
    button(s, "EcoMap_Dosp", QStringLiteral("エコマップ"), {639, 14, 149, 42});
    button(s, "Button9", QStringLiteral("その他関係者追加"), {36, 672, 120, 29});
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

    auto *shiftPanel = frame(s, "Panel2", {37, 17, 163, 38}, QStringLiteral("background: #d6f0fc;"));
    const char *shiftNames[] = {"Image6", "Image2", "Image3", "Image4"};
    const int shiftX[] = {4, 44, 83, 123};
    const QString arrows[] = {QStringLiteral("←"), QStringLiteral("→"), QStringLiteral("↑"), QStringLiteral("↓")};
    for (int i = 0; i < 4; ++i) {
        auto *shift = place(new QToolButton(shiftPanel), shiftNames[i], {shiftX[i], 3, 34, 32});
        shift->setText(arrows[i]);
        shift->setStyleSheet(QStringLiteral("background: white;"));
    }

    auto *enclose = frame(s, "Rectangle17", {332, 16, 155, 37});
    button(enclose, "Button13", QStringLiteral("世帯を囲む"), {5, 4, 76, 29});
    button(enclose, "Button14", QStringLiteral("終了"), {85, 4, 65, 29});

    auto *settingsIcon = place(new QToolButton(s), "Image14", {1452, 4, 32, 18});
    settingsIcon->setText(QStringLiteral("⚙"));
    settingsIcon->setToolTip(QStringLiteral("設定"));

    button(s, "Gazou_Insatu", QStringLiteral("画像印刷"), {951, 15, 138, 41});
    button(s, "Haru_Crip", QStringLiteral("クリップボードコピー"), {499, 14, 126, 42});
    button(s, "Tyouhyou_Btn", QStringLiteral("帳票"), {1094, 15, 138, 41});
    // Created last but one: it is brought in front whenever it is opened.
    m_newHousehold = new NewHouseholdPanel(s, m_db, m_ui, m_state);
    m_newHousehold->hide();
    fullPanel(s, "TyouhyouPanel");
    frame(s, "Settei_PNL", {268, 34, 769, 706}, QStringLiteral("background: white; border: 1px solid #b4b4b4;"))
        ->hide();
    fullPanel(s, "EcomapPnl");

    m_surface->captureDesign();

    m_canvas = new GenogramCanvasController(s, *m_genogram, m_db, m_ui, m_state);
    m_addMember->joinSexGroup(m_newHousehold->sexGroup());
    connect(m_canvas, &GenogramCanvasController::redrawRequested, this, &MainWindow::Genogram_Redraw);
    connect(m_canvas, &GenogramCanvasController::addRelativeRequested, m_addMember, &AddMemberPanel::Button3Click);
    connect(m_canvas, &GenogramCanvasController::selectionReset, m_details, &MemberDetailsPanel::resetSelection);
    connect(m_canvas, &GenogramCanvasController::personSelected, this,
            [this] { m_details->showPerson(m_state.genogram.members); });
    // The three birth-date buttons share one dialog call, each filling its own field.
    const std::pair<const char *, const char *> dateButtons[] = {
        {"Image13", "New_Seinengappi"}, {"Image5", "Tuika_Seinengappi"}, {"Image25", "SEINENGAPPI"}};
    for (const auto &[buttonName, fieldName] : dateButtons) {
        auto *field = m_surface->findChild<QLineEdit *>(QLatin1String(fieldName));
        connect(m_surface->findChild<QAbstractButton *>(QLatin1String(buttonName)), &QAbstractButton::clicked, this,
                [this, field] { pickBirthDate(field); });
    }
    connect(m_addMember, &AddMemberPanel::redrawRequested, this, &MainWindow::Genogram_Redraw);
    connect(m_addMember, &AddMemberPanel::memberAdded, this, &MainWindow::showAddedMember);
    connect(m_addMember, &AddMemberPanel::opened, m_details, [this] { m_details->setAgenciesEnabled(false); });
    connect(m_details, &MemberDetailsPanel::redrawRequested, this, &MainWindow::Genogram_Redraw);
    connect(m_details, &MemberDetailsPanel::householdReloadRequested, this, &MainWindow::Household_Reload);

    connect(m_households, &HouseholdListPanel::householdChosen, this, &MainWindow::Name_ListChosen);
    connect(m_households, &HouseholdListPanel::newHouseholdRequested, this, [this] {
        m_canvas->Enclose_End();
        m_newHousehold->open();
    });
    connect(m_households, &HouseholdListPanel::householdDeleted, this, &MainWindow::leaveDeletedHousehold);
    connect(m_newHousehold, &NewHouseholdPanel::householdCreated, this, [this] {
        m_details->setAgenciesEnabled(true);
        m_households->SetaiList_Load();
    });
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_started)
        start();
}

void MainWindow::start()
{
    m_started = true;
    Database_SetFile();
    Settings_LoadAtStart();
}

void MainWindow::Database_SetFile() { m_db.setFile(QDir::currentPath() + QStringLiteral("/DB/HARUNIRE.FDB")); }

void MainWindow::Settings_LoadAtStart()
{
    // The list is the first database access; when it fails, the rest of start-up is skipped.
    if (!m_households->SetaiList_Load())
        return;
    guarded(m_ui, [&] { m_state.ImageExt = Settings::imageExt(m_db); });
}

void MainWindow::Name_ListChosen()
{
    // The person-level parts of the window start afresh with each household.
    m_canvas->Enclose_End();
    // A panel opened for a person of the last household would add to this one.
    m_addMember->hide();
    m_details->resetForHousehold();
    Household_Reload();
}

void MainWindow::Household_Reload()
{
    QPoint descent = GenogramEditing::StandardDescent;
    guarded(m_ui, [&] { descent = GenogramEditing::descentPoint(m_db, m_state.CurrentSetaiId); });
    m_state.Descent_X = descent.x();
    m_state.Descent_Y = descent.y();
    Genogram_Redraw();
}

void MainWindow::Genogram_Redraw()
{
    if (m_state.CurrentSetaiId == 0) {
        // No household: the canvas stays as blank as it was at start.
        m_state.genogram = GenogramScene{};
        Genogram_ClearCanvas();
        return;
    }
    QImage canvas = m_genogram->takeImage();
    guarded(m_ui, [&] {
        Genogram::redraw(m_db, m_state, canvas);
        m_registDate->setText(JapaneseEra::longDate(m_state.genogram.registDate));
    });
    m_genogram->setImage(std::move(canvas));
}

void MainWindow::showAddedMember(int castId)
{
    // The details show the person they would save into: the one just added.
    m_state.CurrentCastId = castId;
    Genogram_Redraw();
    m_details->resetSelection();
    m_details->showPerson(m_state.genogram.members);
}

void MainWindow::leaveDeletedHousehold()
{
    // A household the list no longer offers cannot stay current: nothing may be drawn for
    // it or added to it until another household is chosen.
    m_state.CurrentSetaiId = 0;
    m_state.CurrentSetaiName.clear();
    m_state.genogram = GenogramScene{};
    m_canvas->Enclose_End();
    m_addMember->hide();
    m_details->resetForHousehold();
    m_registDate->clear();
    Genogram_ClearCanvas();
}

void MainWindow::Genogram_ClearCanvas() { m_genogram->setImage(GenogramCanvas::blank()); }

void MainWindow::pickBirthDate(QLineEdit *field)
{
    DateSetDialog dialog(this, m_ui, m_state.clock, m_state.SelectedDate);
    // A table of 20 years from next year downwards, with ages.
    dialog.NEN_Top = m_state.clock.today().startOfDay().addMonths(12);
    dialog.Sel = 1;
    dialog.Set_Count = 20;
    dialog.Nenrei = 1;
    if (m_ui.runModal(dialog) == QDialog::Accepted)
        field->setText(m_state.SelectedDate.toString(QStringLiteral("yyyy/MM/dd")));
}
