/*
 * Builds the genogram canvas with its frame, hint, key field, shift arrows and buttons for
 * alignment, enclosure and other related persons, and handles input on the canvas. It only reads
 * AppState and keeps its own mode, enclosure points, grab and cursor person. Results go out as
 * signals: a redraw, an alignment, a Relatives::Base for a new relative, the selected cast id, an
 * added person and a shifted diagram. A press adds an enclosure point in Enclosing mode or grabs a
 * person; the release moves that person or, on the right button, asks for a relative. Edits reach
 * the database through GenogramEditing and Relatives inside guarded, and their signal is sent only
 * after they succeed.
 */
#include "GenogramPanel.h"

#include "AppState.h"
#include "BitmapView.h"
#include "Controls.h"
#include "Guarded.h"
#include "genogram/Canvas.h"
#include "genogram/GenogramEditing.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

using GenogramEditing::HitBox;

GenogramPanel::GenogramPanel(QWidget *surface, Database &db, Ui &ui, const AppState &state)
    : QObject(surface), m_db(db), m_ui(ui), m_state(state)
{
    using namespace Controls;
    auto *hint =
        label(surface, "Label66", QStringLiteral("〇▢の枠内をダブルクリック、または右クリックで家族の追加が行えます。"),
              {356, 657, 433, 25});
    hint->setAlignment(Qt::AlignCenter);
    QFont hintFont = hint->font();
    hintFont.setPixelSize(14);
    hint->setFont(hintFont);
    // Takes the focus after a grab or a selection so that arrow keys reach eventFilter.
    m_keyTarget = place(new QLineEdit(surface), "Key_IN_Dummy", {60, 636, 100, 22});

    auto *frame = place(new QFrame(surface), "Main_Panel", {36, 60, 752, 600});
    auto *ground = place(new QFrame(frame), "Rectangle1", {0, 0, 752, 600});
    ground->setStyleSheet(QStringLiteral("QFrame#Rectangle1 { background: white; border: 1px solid #7a7a7a; }"));
    // Sized to the canvas constants and inset one pixel so the ground's border shows around the
    // bitmap.
    m_view = place(new BitmapView(frame), "Image1", {1, 1, GenogramCanvas::Width, GenogramCanvas::Height});

    auto *align = button(surface, "Button11", QStringLiteral("図形位置調整"), {224, 16, 105, 37});
    auto *otherRelated = button(surface, "Button9", QStringLiteral("その他関係者追加"), {36, 672, 120, 29});

    auto *shiftPanel = m_shiftPanel = place(new QFrame(surface), "Panel2", {37, 17, 163, 38});
    shiftPanel->setStyleSheet(QStringLiteral("QFrame#Panel2 { background: #d6f0fc; }"));
    // Each arrow's step is captured by value in its lambda; for example, the ↑ arrow calls
    // shiftDiagram with (0, -15).
    const struct {
        const char *name;
        int x;
        QString arrow;
        QPoint step;
    } shifts[] = {{"Image6", 4, QStringLiteral("←"), {-15, 0}},
                  {"Image2", 44, QStringLiteral("→"), {15, 0}},
                  {"Image3", 83, QStringLiteral("↑"), {0, -15}},
                  {"Image4", 123, QStringLiteral("↓"), {0, 15}}};
    for (const auto &shift : shifts) {
        auto *arrow = place(new QToolButton(shiftPanel), shift.name, {shift.x, 3, 34, 32});
        arrow->setText(shift.arrow);
        arrow->setStyleSheet(QStringLiteral("background: white;"));
        connect(arrow, &QToolButton::clicked, this, [this, step = shift.step] { shiftDiagram(step); });
    }

    m_encloseFrame = place(new QFrame(surface), "Rectangle17", {332, 16, 155, 37});
    auto *enclose = button(m_encloseFrame, "Button13", QStringLiteral("世帯を囲む"), {5, 4, 76, 29});
    auto *endEnclose = button(m_encloseFrame, "Button14", QStringLiteral("終了"), {85, 4, 65, 29});

    connect(m_view, &BitmapView::mousePressed, this, [this](const QPoint &pixel) { grabPerson(pixel); });
    connect(m_view, &BitmapView::mouseReleased, this, &GenogramPanel::dropOrOpenRelative);
    connect(m_view, &BitmapView::clicked, this, &GenogramPanel::selectPerson);
    connect(m_view, &BitmapView::doubleClicked, this, &GenogramPanel::openRelativeByDoubleClick);
    m_keyTarget->installEventFilter(this);
    // Enclosure input ends before the alignment is asked for.
    connect(align, &QPushButton::clicked, this, [this] {
        endEnclosure();
        emit alignRowsRequested();
    });
    connect(enclose, &QPushButton::clicked, this, &GenogramPanel::startEnclosure);
    connect(endEnclose, &QPushButton::clicked, this, &GenogramPanel::endEnclosure);
    connect(otherRelated, &QPushButton::clicked, this, &GenogramPanel::addOtherRelated);
    // Starts in Normal mode, so the frame is white.
    showMode();
}

void GenogramPanel::showMode()
{
    m_encloseFrame->setStyleSheet(
        QStringLiteral("QFrame#Rectangle17 { background: %1; }")
            .arg(m_mode == Mode::Enclosing ? QStringLiteral("#d9e0fc") : QStringLiteral("white")));
}

void GenogramPanel::endEnclosure()
{
    // The points are dropped here, while a curve already drawn stays on the bitmap.
    m_enclosure.clear();
    m_mode = Mode::Normal;
    showMode();
}

void GenogramPanel::startEnclosure()
{
    // Needs a chosen household. A restart clears any points clicked so far.
    if (m_state.householdId == 0)
        return;
    m_mode = Mode::Enclosing;
    m_enclosure.clear();
    showMode();
    emit redrawRequested();
}

void GenogramPanel::grabPerson(const QPoint &pixel)
{
    if (m_mode == Mode::Enclosing) {
        // The curve takes 61 points at most; further clicks are ignored.
        constexpr size_t MaxEnclosurePoints = 61;
        // With 61 points stored, the 62nd and later clicks are ignored and no redraw is asked for.
        if (m_enclosure.size() >= MaxEnclosurePoints)
            return;
        m_enclosure.push_back(pixel);
        emit redrawRequested();
        return;
    }
    m_personGrabbed = false;
    // There is no break, so when grab boxes overlap, the last person in the list is grabbed. The
    // cursor takes rowId here, while a selection gives it castId.
    for (const DrawnPerson &person : m_state.genogram.persons) {
        if (!GenogramEditing::hits(person, pixel, HitBox::Grab))
            continue;
        m_personGrabbed = true;
        m_grab = pixel;
        m_cursorCastId = person.rowId;
        m_keyTarget->setFocus();
    }
}

void GenogramPanel::dropOrOpenRelative(const QPoint &pixel, Qt::MouseButton button)
{
    if (m_mode == Mode::Enclosing)
        return;
    // A drag only if the release pixel differs from the press pixel.
    if (m_personGrabbed && pixel != m_grab) {
        // The person's top-centre lands on the release point, kept on the canvas.
        const int dropped = m_cursorCastId;
        if (guarded(m_ui, [&] { GenogramEditing::movePerson(m_db, dropped, pixel); }))
            emit redrawRequested();
        return;
    }
    // Any other release also leaves enclosure input.
    endEnclosure();
    if (button != Qt::RightButton)
        return;
    const auto &persons = m_state.genogram.persons;
    // Each matching person sends a request of its own, in list order.
    for (size_t i = 0; i < persons.size(); ++i)
        if (GenogramEditing::hits(persons[i], pixel, HitBox::AddRelative) && Relatives::canServeAsBase(persons[i].code))
            openAddRelative(i);
}

void GenogramPanel::openRelativeByDoubleClick(const QPoint &pixel)
{
    endEnclosure();
    const auto &persons = m_state.genogram.persons;
    for (size_t i = 0; i < persons.size(); ++i)
        if (GenogramEditing::hits(persons[i], pixel, HitBox::AddRelative) && Relatives::canServeAsBase(persons[i].code))
            openAddRelative(i);
}

void GenogramPanel::openAddRelative(size_t slot)
{
    const DrawnPerson &base = m_state.genogram.persons[slot];
    // Remembered so that addOtherRelated ties the new person to the last base.
    m_lastBaseCastId = base.castId;
    emit addRelativeRequested(Relatives::Base{base.code, base.castId, QPoint(base.x, base.y)});
}

void GenogramPanel::selectPerson(const QPoint &pixel)
{
    if (m_mode == Mode::Enclosing)
        return;
    // Sent even when nothing is hit.
    emit selectionReset();
    for (const DrawnPerson &person : m_state.genogram.persons) {
        if (!GenogramEditing::hits(person, pixel, HitBox::Select))
            continue;
        m_cursorCastId = person.castId;
        emit personSelected(person.castId);
        m_keyTarget->setFocus();
        return;
    }
}

bool GenogramPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Consumes every key press on the field.
    if (watched == m_keyTarget && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        nudgePerson(key->key(), key->modifiers());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void GenogramPanel::nudgePerson(int key, Qt::KeyboardModifiers modifiers)
{
    if (m_cursorCastId == 0)
        return;
    // Shift or Control gives 5 pixels; for example, Control+Down gives (0, 5).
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
    // Other keys pass a zero delta, which is still stored and followed by a redraw.
    if (!guarded(m_ui, [&] { GenogramEditing::nudgePerson(m_db, person, delta.x(), delta.y()); }))
        return;
    emit redrawRequested();
    // The keys then follow the person selected in the state when there is one.
    if (m_state.personId != 0)
        m_cursorCastId = m_state.personId;
}

void GenogramPanel::shiftDiagram(const QPoint &step)
{
    endEnclosure();
    // The enclosure ends even when no household is chosen.
    if (m_state.householdId == 0)
        return;
    // Both signals follow a successful store only, with the redraw request first.
    if (guarded(m_ui, [&] { GenogramEditing::shiftHousehold(m_db, m_state.householdId, step.x(), step.y()); })) {
        emit redrawRequested();
        emit diagramShifted();
    }
}

void GenogramPanel::addOtherRelated()
{
    endEnclosure();
    if (m_state.householdId == 0)
        return;
    // The signal carries the id returned by Relatives::addOtherRelated; on a failure, nothing is
    // sent.
    int added = 0;
    if (guarded(m_ui, [&] {
            added = Relatives::addOtherRelated(m_db, m_state.householdId, m_lastBaseCastId, m_state.clock.today());
        }))
        emit otherRelatedAdded(added);
}
