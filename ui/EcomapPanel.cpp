/*
 * Builds the ecomap panel and runs its picture. display loads the household's agencies and scene
 * from the database, paints the scene onto the canvas taken from the view, hands the canvas back
 * and refreshes the agency and position lists. A press on the picture looks the agency up in
 * m_scene, the picture last drawn, and picks it in the agency editor. The release stores the
 * agency's new place through AgencyLinks and calls display again. m_open records whether the panel
 * counts as open; close and householdChosen clear it apart from the panel's visibility.
 */
#include "EcomapPanel.h"

#include "AgencyBlock.h"
#include "AppState.h"
#include "BitmapView.h"
#include "Controls.h"
#include "Guarded.h"
#include "Ui.h"
#include "ecomap/AgencyLinks.h"
#include "ecomap/EcomapLoader.h"
#include "ecomap/EcomapPainter.h"

#include <QListWidget>
#include <QToolButton>

EcomapPanel::EcomapPanel(QWidget *surface, Database &db, Ui &ui, const AppState &state)
    : QFrame(surface), m_db(db), m_ui(ui), m_state(state)
{
    using namespace Controls;
    // The panel is created hidden (see the end of the constructor) and appears only through
    // display.
    place(this, "EcomapPnl", {8, 4, 1496, 882});
    setStyleSheet(QStringLiteral("QFrame#EcomapPnl { background: #fdfdf2; border: 1px solid #b4b4b4; }"));

    // The frame and the picture are both shown at 0.9: the 1331 x 887 canvas at 0.81.
    auto *frame = place(new QFrame(this), "Rectangle18", {24, 8, 1080, 720});
    frame->setStyleSheet(QStringLiteral("QFrame#Rectangle18 { background: white; border: 1px solid #959595; }"));
    // Inset by one pixel on each side so the frame's 1px border stays visible around the picture.
    m_view = place(new BitmapView(frame), "Ecomap_IMG", {1, 1, 1078, 718});

    auto *closeIcon = Controls::closeIcon(this, "Image18", {1476, 11, 14, 14});
    // Only the pointers of these buttons are kept, for the getters; this constructor connects no
    // handler to them.
    m_copy = button(this, "Eco_Crip", QStringLiteral("クリップボードコピー"), {1116, 34, 176, 36});
    auto *redisplay = button(this, "Button12", QStringLiteral("再表示"), {1300, 34, 170, 36});
    m_save = button(this, "EcoImage_Hozon", QStringLiteral("画像保存"), {1116, 76, 176, 36});
    m_print = button(this, "EkoGazou_Insatu", QStringLiteral("画像印刷"), {1300, 76, 170, 36});

    // Object names for the agency block's rows, buttons and detail fields, built once and shared
    // by every panel.
    static const AgencyBlockNames names{
        "KRenkei_Re",
        {"KIKAN1", "KIKAN2", "KIKAN3", "KIKAN4", "KIKAN5", "KIKAN6", "KIKAN7", "KIKAN8"},
        {"Image33", "Image40", "Image39", "Image38", "Image37", "Image36", "Image35", "Image34"},
        {"KSB1", "KSB2", "KSB3", "KSB4", "KSB5"},
        nullptr,
        {"S_MEISYOU", "S_ZIP", "S_TEL", "S_ADDR1", "S_ADDR2", "Setai_Kankei_Memo", "Button17"}};
    auto *rows = new AgencyRows(this, names, {1116, 124, 370, 318}, 1);
    auto *details = new AgencyDetailsBox(this, names.details, "Kankeikikan_Addr", {1116, 450, 370, 260});
    m_details = details;
    // Both lambdas read m_state.householdId when they are called, not now, so the editor follows
    // whichever household is current later.
    m_agencies = new AgencyEditor(
        this, db, ui, AgencyEditor::Kind::Household, rows, details, [this] { return m_state.householdId; },
        [this] { return m_state.householdId; });

    // A linked agency's details can be saved, whether it was picked on the picture or in a
    // row (a press on a person's agency disables them).
    connect(m_agencies, &AgencyEditor::rowPicked, this, [this](const QString &, bool linked) {
        // This only enables: an unlinked row pick leaves the box as pickAgency last set it.
        if (linked)
            m_details->setEnabled(true);
    });
    buildLists();

    connect(closeIcon, &QToolButton::clicked, this, &EcomapPanel::close);
    connect(redisplay, &QPushButton::clicked, this, &EcomapPanel::display);
    connect(m_view, &BitmapView::mousePressed, this, [this](const QPoint &pixel) { pickAgency(pixel); });
    connect(m_view, &BitmapView::mouseReleased, this, [this](const QPoint &pixel) { dropAgency(pixel); });
    hide();
}

void EcomapPanel::buildLists()
{
    using namespace Controls;
    // Over the lower right of the picture, as designed; the panel's edge cuts the lower two.
    auto *lists = place(new QFrame(this), "ListBox1", {832, 632, 200, 680});
    m_agencyList = place(new QListWidget(lists), "Kikan_List", {0, 0, 173, 225});
    m_contactList = place(new QListWidget(lists), "Kikan_list_w", {0, 225, 173, 225});
    m_positionList = place(new QListWidget(lists), "ListBox2", {0, 450, 173, 225});
    connect(m_agencyList, &QListWidget::itemClicked, this, &EcomapPanel::showContacts);
    // A click in the position list also reruns the lookup, but showContacts always reads the
    // agency list's current item.
    connect(m_positionList, &QListWidget::itemClicked, this, &EcomapPanel::showContacts);
}

void EcomapPanel::display()
{
    // Without a target nothing is loaded, and m_open keeps its value.
    if (m_state.genogram.targetName().isEmpty()) {
        m_ui.information(QStringLiteral("対象を選択してください。"));
        return;
    }
    m_open = true;
    m_positionList->clear();
    // The canvas is taken out of the view, painted, and set back, so the view holds no image in
    // between. After a load error reported by guarded, the panel is still shown and painted with
    // whatever m_scene holds.
    QImage canvas = m_view->takeImage();
    guarded(m_ui, [&] {
        m_agencyList->clear();
        m_agencyList->addItems(EcomapLoader::agencyList(m_db, m_state.householdId));
        auto scene = EcomapLoader::loadScene(m_db, m_state.householdId, m_state.clock.now());
        // A missing scene becomes an empty one, so agencyAt then finds nothing to pick.
        m_scene = scene ? std::move(*scene) : EcomapScene{};
        m_scene.family.enclosure = m_state.genogram.enclosure;
    });
    show();
    raise();
    EcomapPainter::paintCanvas(canvas, m_scene);
    m_view->setImage(std::move(canvas));
    m_positionList->addItems(m_scene.positionLines());
    // Raised after the panel itself so the kept widget stays above it.
    if (m_inFront)
        m_inFront->raise();
}

void EcomapPanel::close()
{
    hide();
    m_open = false;
}

void EcomapPanel::householdChosen()
{
    // The panel is not hidden here; only the flag is cleared.
    m_open = false;
    m_agencies->loadChoices();
    m_agencies->showLinks();
}

void EcomapPanel::pickAgency(const QPoint &pixel)
{
    // Negative when no agency of the last drawn scene lies under the pixel; then no drag starts
    // and m_dragging is left as it was.
    m_dragIndex = m_scene.agencyAt(pixel);
    if (m_dragIndex < 0)
        return;
    m_dragging = true;
    // The editor's answer, whether the agency is linked to the household, decides whether its
    // details may be edited.
    const bool linked = m_agencies->pick(m_scene.agencies[size_t(m_dragIndex)].name.trimmed());
    m_details->setEnabled(linked);
}

void EcomapPanel::dropAgency(const QPoint &pixel)
{
    // The release pixel is turned into the agency's new centre by the canvas's own rule.
    const QPoint centre = EcomapCanvas::dropPoint(pixel);
    if (!m_dragging)
        return;
    m_dragging = false;
    // The picture may have been drawn again while the button was held.
    if (m_dragIndex < 0 || size_t(m_dragIndex) >= m_scene.agencies.size())
        return;
    const QString name = m_scene.agencies[size_t(m_dragIndex)].name.trimmed();
    // A failed move is reported by guarded, yet the picture is still drawn again below.
    guarded(m_ui, [&] { AgencyLinks::moveAgency(m_db, m_state.householdId, name, centre); });
    // display reloads the scene, so m_scene and the picture show the stored position.
    display();
}

void EcomapPanel::showContacts()
{
    // Without a chosen agency there is nothing to look up, and the list stays as it is.
    const QListWidgetItem *chosen = m_agencyList->currentItem();
    if (!chosen || !chosen->isSelected())
        return;
    // Only the first 40 characters of the row, trimmed, are used as the agency's name for the
    // lookup.
    const QString name = chosen->text().left(40).trimmed();
    m_contactList->clear();
    guarded(m_ui, [&] { m_contactList->addItems(EcomapLoader::recordedContacts(m_db, name)); });
}
