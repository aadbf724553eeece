#pragma once

#include "ecomap/EcomapScene.h"

#include <QFrame>

struct AppState;
class AgencyEditor;
class QAbstractButton;
class BitmapView;
class Database;
class QListWidget;
class Ui;

// The ecomap panel over the whole window: the picture with its agencies to pick and drag,
// the household's agency block and details, and the agency lists.
class EcomapPanel : public QFrame {
    Q_OBJECT
public:
    EcomapPanel(QWidget *surface, Database &db, Ui &ui, const AppState &state);

    BitmapView *view() const { return m_view; }
    AgencyEditor *agencies() const { return m_agencies; }
    QListWidget *agencyList() const { return m_agencyList; }
    QAbstractButton *copyButton() const { return m_copy; }
    QAbstractButton *saveButton() const { return m_save; }
    QAbstractButton *printButton() const { return m_print; }
    QListWidget *contactList() const { return m_contactList; }
    QListWidget *positionList() const { return m_positionList; }
    const EcomapScene &scene() const { return m_scene; }
    // True while the panel is open (it may lie hidden under nothing else).
    bool isOpen() const { return m_open; }
    // Kept in front of the panel whenever it is shown: the family's shift arrows.
    void keepInFront(QWidget *widget) { m_inFront = widget; }

    // "エコマップ", "再表示", the end of a drag and a shift of the family while open: shows
    // the panel with the household's ecomap drawn afresh.
    void display();
    // The close icon: hides the panel; nothing is saved or redrawn.
    void close();
    // A household was chosen: the choices are reloaded, the rows show its links, and the
    // panel counts as closed.
    void householdChosen();

private:
    void buildLists();
    void pickAgency(const QPoint &pixel);
    void dropAgency(const QPoint &pixel);
    void showContacts();

    Database &m_db;
    Ui &m_ui;
    const AppState &m_state;
    BitmapView *m_view;
    AgencyEditor *m_agencies;
    QFrame *m_details;
    QListWidget *m_agencyList;
    QListWidget *m_contactList;
    QListWidget *m_positionList;
    QWidget *m_inFront = nullptr;
    QAbstractButton *m_copy;
    QAbstractButton *m_save;
    QAbstractButton *m_print;

    bool m_open = false;
    EcomapScene m_scene;  // the picture last drawn: where its agencies stand
    int m_dragIndex = -1; // the agency the last press picked, -1 for none
    bool m_dragging = false;
};
