/*
 * Turns mouse and key events on the genogram bitmap into edits made through GenogramEditing and
 * Relatives, and into signals for the rest of the window. Most of its state lives in the shared
 * AppState: the enclosure mode, count and point table, the hit slot, the base person for a new
 * relative and the current household, which its handlers both read and write. A press either adds
 * an enclosure point or grabs a person. The release then moves the grabbed person or, on a right
 * click, asks for a new relative; clicks select, and arrow keys on a line edit nudge. Widgets are
 * found by object name under the surface, so they must exist before this controller is built.
 */
#include "GenogramCanvasController.h"

#include "AppState.h"
#include "BitmapView.h"
#include "Guarded.h"
#include "cases/Relatives.h"
#include "genogram/GenogramEditing.h"
#include "genogram/GenogramRedraw.h"

#include <QAbstractButton>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>

using GenogramEditing::HitBox;

GenogramCanvasController::GenogramCanvasController(QWidget *surface, BitmapView &canvas, Database &db, Ui &ui,
                                                   AppState &state)
    : QObject(surface), m_canvas(canvas), m_db(db), m_ui(ui), m_state(state),
      m_keyTarget(surface->findChild<QLineEdit *>(QStringLiteral("Key_IN_Dummy"))),
      m_encloseFrame(surface->findChild<QFrame *>(QStringLiteral("Rectangle17")))
{
    // The press keeps only the pixel; the button is checked on release.
    connect(&m_canvas, &BitmapView::mousePressed, this, [this](const QPoint &pixel) { Image1MouseDown(pixel); });
    connect(&m_canvas, &BitmapView::mouseReleased, this, &GenogramCanvasController::Image1_MouseUp);
    connect(&m_canvas, &BitmapView::clicked, this, &GenogramCanvasController::Image1_Click);
    connect(&m_canvas, &BitmapView::doubleClicked, this, &GenogramCanvasController::Image1DblClick);
    m_keyTarget->installEventFilter(this);

    // The index order left, right, up, down must match the shifts table in Image6Click, which
    // reads the tag as an index.
    const char *shiftButtons[] = {"Image6", "Image2", "Image3", "Image4"};
    for (int tag = 0; tag < 4; ++tag)
        connect(surface->findChild<QAbstractButton *>(QLatin1String(shiftButtons[tag])), &QAbstractButton::clicked,
                this, [this, tag] { Image6Click(tag); });
    // Captures surface by reference, so it is used only inside this constructor.
    const auto onClick = [&](const char *name, void (GenogramCanvasController::*handler)()) {
        connect(surface->findChild<QAbstractButton *>(QLatin1String(name)), &QAbstractButton::clicked, this, handler);
    };
    onClick("Button11", &GenogramCanvasController::Button11Click);
    onClick("Button13", &GenogramCanvasController::Button13Click);
    onClick("Button14", &GenogramCanvasController::Enclose_End);
    onClick("Button9", &GenogramCanvasController::Button9Click);
    showEncloseMode(false);
}

void GenogramCanvasController::showEncloseMode(bool on)
{
    m_encloseFrame->setStyleSheet(QStringLiteral("QFrame#Rectangle17 { background: %1; }")
                                      .arg(on ? QStringLiteral("#d9e0fc") : QStringLiteral("white")));
}

void GenogramCanvasController::Enclose_End()
{
    // Only the count and mode are reset; the point table keeps its old values until the next first
    // click overwrites them.
    m_state.Enclose_Count = 0;
    m_state.Enclose_Mode = 0;
    showEncloseMode(false);
}

void GenogramCanvasController::Image1MouseDown(const QPoint &pixel)
{
    m_mouse = pixel;
    if (m_state.Enclose_Mode == 1) {
        // The point table is full at 61; further clicks are ignored.
        if (m_state.Enclose_Count >= AppState::MaxEnclosePoints)
            return;
        // The first click fills every entry of the table with that point, so unused slots repeat
        // it. For example, a first click at (10, 20) sets all entries to (10, 20) and the count to
        // 1, and the second click writes entry 1.
        if (m_state.Enclose_Count == 0)
            m_state.Enclose_Points.fill(m_mouse);
        else
            m_state.Enclose_Points[size_t(m_state.Enclose_Count)] = m_mouse;
        ++m_state.Enclose_Count;
        emit redrawRequested();
        return;
    }
    m_personGrabbed = false;
    const auto &persons = m_state.genogram.Disp_list;
    // The loop does not stop at a hit, so when grab boxes overlap, the last person in Disp_list is
    // the one grabbed.
    for (size_t i = 0; i < persons.size(); ++i) {
        if (!GenogramEditing::hits(persons[i], m_mouse, HitBox::Grab))
            continue;
        m_state.HitSlotIndex = int(i);
        m_personGrabbed = true;
        m_grab = m_mouse;
        m_cursorCastId = persons[i].ID;
        m_keyTarget->setFocus();
    }
}

void GenogramCanvasController::Image1_MouseUp(const QPoint &pixel, Qt::MouseButton button)
{
    if (m_state.Enclose_Mode == 1)
        return;
    // Reset on every release outside enclosure mode, before either branch runs.
    m_state.KankeimotoSlot = 0;
    m_mouse = pixel;
    // A release on the press pixel counts as a click, not a drag, and falls through.
    if (m_personGrabbed && m_mouse != m_grab) {
        // The person's top-centre lands on the release point, kept on the canvas.
        const int dropped = m_cursorCastId;
        if (guarded(m_ui, [&] { GenogramEditing::movePerson(m_db, dropped, m_mouse); }))
            emit redrawRequested();
        return;
    }
    // Any non-drag release also leaves enclosure mode and restores the white frame.
    Enclose_End();
    if (button != Qt::RightButton)
        return;
    const auto &persons = m_state.genogram.Disp_list;
    // Every person whose add-relative box holds the point and who may serve as a base triggers a
    // request of its own, in list order.
    for (size_t i = 0; i < persons.size(); ++i) {
        if (!GenogramEditing::hits(persons[i], m_mouse, HitBox::AddRelative))
            continue;
        m_state.HitSlotIndex = int(i);
        if (Relatives::canServeAsBase(persons[i].Cast_sel))
            openAddRelative(int(i));
    }
}

void GenogramCanvasController::openAddRelative(int slot)
{
    const DispData &base = m_state.genogram.Disp_list[size_t(slot)];
    // The state is filled before the signal so that its receivers read this person as the base.
    m_state.HitSlotIndex = slot;
    m_state.BaseCastSel = base.Cast_sel;
    m_state.BaseCastId = base.Cast_no;
    emit addRelativeRequested();
}

void GenogramCanvasController::Image1_Click(const QPoint &pixel)
{
    if (m_state.Enclose_Mode == 1)
        return;
    m_mouse = pixel;
    // Emitted even when no person is hit, which leaves nothing selected.
    emit selectionReset();
    const auto &persons = m_state.genogram.Disp_list;
    // Unlike the grab, the first hit wins and the loop stops there.
    for (size_t i = 0; i < persons.size(); ++i) {
        if (!GenogramEditing::hits(persons[i], m_mouse, HitBox::Select))
            continue;
        m_state.HitSlotIndex = int(i);
        m_state.CurrentCastId = persons[i].Cast_no;
        m_cursorCastId = persons[i].Cast_no;
        emit personSelected();
        m_keyTarget->setFocus();
        return;
    }
}

void GenogramCanvasController::Image1DblClick(const QPoint &pixel)
{
    m_mouse = pixel;
    // A double-click ends enclosure input even while enclosure mode is on.
    Enclose_End();
    const auto &persons = m_state.genogram.Disp_list;
    for (size_t i = 0; i < persons.size(); ++i)
        if (GenogramEditing::hits(persons[i], m_mouse, HitBox::AddRelative) &&
            Relatives::canServeAsBase(persons[i].Cast_sel))
            openAddRelative(int(i));
}

bool GenogramCanvasController::eventFilter(QObject *watched, QEvent *event)
{
    // Every key press on the field is consumed, so the field never receives typed text.
    if (watched == m_keyTarget && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        Key_IN_DummyKeyDown(key->key(), key->modifiers());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void GenogramCanvasController::Key_IN_DummyKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (m_cursorCastId == 0)
        return;
    // Shift or Control makes a step of 5 pixels. For example, Shift+Left gives a delta of (-5, 0),
    // and a plain Up gives (0, -1).
    const int step = modifiers & (Qt::ShiftModifier | Qt::ControlModifier) ? 5 : 1;
    QPoint delta;
    switch (key) {
    case Qt::Key_Left:
        delta = {-step, 0};
        break;
    case Qt::Key_Right:
        delta = {step, 0};
        break;
    case Qt::Key_Up:
        delta = {0, -step};
        break;
    case Qt::Key_Down:
        delta = {0, step};
        break;
    default:
        // Other keys change nothing; the redraw below still runs, as for every key.
        break;
    }
    const int person = m_cursorCastId;
    // A failure is reported by guarded; the keys then keep acting on the same person.
    if (!guarded(m_ui, [&] { GenogramEditing::nudgePerson(m_db, person, delta.x(), delta.y()); }))
        return;
    emit redrawRequested();
    // After the redraw, the keys follow the currently selected person when there is one.
    if (m_state.CurrentCastId != 0)
        m_cursorCastId = m_state.CurrentCastId;
}

void GenogramCanvasController::Image6Click(int tag)
{
    Enclose_End();
    static const QPoint shifts[] = {{-15, 0}, {15, 0}, {0, -15}, {0, 15}};
    // tag is an index 0 to 3, coming only from the four shift buttons.
    const QPoint shift = shifts[tag];
    if (m_state.CurrentSetaiId == 0)
        return;
    QPoint descent;
    if (!guarded(m_ui, [&] {
            // The store returns the household's new descent point, which is kept in AppState for
            // the next drawing.
            descent = GenogramEditing::shiftHousehold(m_db, m_state.CurrentSetaiId, shift.x(), shift.y());
        }))
        return;
    m_state.Descent_X = descent.x();
    m_state.Descent_Y = descent.y();
    emit redrawRequested();
}

void GenogramCanvasController::Button11Click()
{
    Enclose_End();
    // The image is taken out of the view, redrawn with the flag set, and the rows are stored. The
    // image is handed back to the view even after a reported failure.
    QImage canvas = m_canvas.takeImage();
    guarded(m_ui, [&] {
        Genogram::redraw(m_db, m_state, canvas, true);
        GenogramEditing::Genogram_SaveRows(m_db, m_state.genogram);
    });
    m_canvas.setImage(std::move(canvas));
}

void GenogramCanvasController::Button13Click()
{
    // Enclosure input needs a current household.
    if (m_state.CurrentSetaiId == 0)
        return;
    showEncloseMode(true);
    m_state.Enclose_Mode = 1;
    m_state.Enclose_Count = 0;
    emit redrawRequested();
}

void GenogramCanvasController::Button9Click()
{
    Enclose_End();
    if (m_state.CurrentSetaiId == 0)
        return;
    if (guarded(m_ui, [&] {
            // The new related person is tied to BaseCastId, the last base chosen, and dated today
            // by the state's clock.
            Relatives::addOtherRelated(m_db, m_state.CurrentSetaiId, m_state.BaseCastId, m_state.clock.today());
        }))
        emit redrawRequested();
}
