#pragma once

#include <QObject>
#include <QPoint>

struct AppState;
class BitmapView;
class Database;
class QFrame;
class QLineEdit;
class Ui;

// The genogram under the mouse and the keys: grabbing and dropping persons, selecting a
// person, opening the add-relative panel, nudging, shifting the whole diagram, aligning
// rows, and clicking out the household enclosure.
class GenogramCanvasController : public QObject {
    Q_OBJECT
public:
    GenogramCanvasController(QWidget *surface, BitmapView &canvas, Database &db, Ui &ui, AppState &state);

    // Ends the enclosure input (its curve stays until the next redraw).
    void Enclose_End();

signals:
    void redrawRequested();
    // A person that may serve as a base was right-clicked or double-clicked;
    // BaseCastSel, BaseCastId and HitSlotIndex are set.
    void addRelativeRequested();
    // A click on the canvas: first the details are reset, then, when a person was hit,
    // CurrentCastId names it.
    void selectionReset();
    void personSelected();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Image1MouseDown(const QPoint &pixel);
    void Image1_MouseUp(const QPoint &pixel, Qt::MouseButton button);
    void Image1_Click(const QPoint &pixel);
    void Image1DblClick(const QPoint &pixel);
    void Key_IN_DummyKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void Image6Click(int tag);
    void Button11Click();
    void Button13Click();
    void Button9Click();
    void openAddRelative(int slot);
    void showEncloseMode(bool on);

    BitmapView &m_canvas;
    Database &m_db;
    Ui &m_ui;
    AppState &m_state;
    QLineEdit *m_keyTarget;
    QFrame *m_encloseFrame;

    QPoint m_mouse;
    bool m_personGrabbed = false;
    QPoint m_grab;
    int m_cursorCastId = 0; // the person the keys act on: the last one grabbed or selected
};
