#pragma once

#include "cases/Relatives.h"

#include <QObject>
#include <QPoint>

#include <vector>

struct AppState;
class BitmapView;
class Database;
class QFrame;
class QLineEdit;
class QWidget;
class Ui;

// The genogram canvas and the tools around it: the bitmap `Image1` in its frame, the
// shift arrows, row alignment, the household enclosure, "その他関係者追加", the hint
// under the canvas and the hidden field that takes the arrow keys. Under the mouse and the
// keys: grabbing and dropping persons, selecting a person, asking for a relative to be
// added, nudging, shifting the whole diagram, and clicking out the enclosure.
class GenogramPanel : public QObject {
    Q_OBJECT
public:
    // The canvas either works on persons or takes clicks for the enclosure.
    enum class Mode { Normal, Enclosing };

    GenogramPanel(QWidget *surface, Database &db, Ui &ui, const AppState &state);

    BitmapView *view() const { return m_view; }
    // The four shift arrows, which the ecomap keeps in front of itself.
    QFrame *shiftPanel() const { return m_shiftPanel; }
    Mode mode() const { return m_mode; }
    // The enclosure clicks so far (at most 61), in order.
    const std::vector<QPoint> &enclosure() const { return m_enclosure; }
    // Ends the enclosure input; its curve stays until the next redraw.
    void endEnclosure();

signals:
    void redrawRequested();
    // "図形位置調整": a redraw with every person on its row, the rows then stored.
    void alignRowsRequested();
    // A person that may serve as a base was right-clicked or double-clicked.
    void addRelativeRequested(const Relatives::Base &base);
    // A click on the canvas: first the details are reset, then, when a person was hit,
    // that person is selected.
    void selectionReset();
    void personSelected(int castId);
    // A related person outside the family was stored (the details then show it).
    void otherRelatedAdded(int castId);
    // The whole diagram was moved with the shift arrows (after its redraw).
    void diagramShifted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void grabPerson(const QPoint &pixel);
    void dropOrOpenRelative(const QPoint &pixel, Qt::MouseButton button);
    void selectPerson(const QPoint &pixel);
    void openRelativeByDoubleClick(const QPoint &pixel);
    void nudgePerson(int key, Qt::KeyboardModifiers modifiers);
    void shiftDiagram(const QPoint &step);
    void startEnclosure();
    void addOtherRelated();
    void openAddRelative(size_t slot);
    void showMode();

    Database &m_db;
    Ui &m_ui;
    const AppState &m_state;
    BitmapView *m_view;
    QLineEdit *m_keyTarget;
    QFrame *m_encloseFrame;
    QFrame *m_shiftPanel;

    Mode m_mode = Mode::Normal;
    std::vector<QPoint> m_enclosure;
    bool m_personGrabbed = false;
    QPoint m_grab;
    int m_cursorCastId = 0;   // the person the keys act on: the last one grabbed or selected
    int m_lastBaseCastId = 0; // the person a related person outside the family is tied to
};
