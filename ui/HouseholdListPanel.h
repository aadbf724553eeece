#pragma once

#include <QObject>

struct AppState;
class Database;
class QListWidget;
class QPushButton;
class QWidget;
class Ui;

// The household list along the right edge with "新規作成" above it and "削除" below it.
class HouseholdListPanel : public QObject {
    Q_OBJECT
public:
    HouseholdListPanel(QWidget *surface, Database &db, Ui &ui, AppState &state);

    QListWidget *list() const { return m_list; }

    // Refills the list from the database; false when the database could not be read.
    bool SetaiList_Load();

signals:
    // A household was clicked and made current; the shared state is already set.
    void householdChosen();
    void newHouseholdRequested();
    // The current household was marked as deleted.
    void householdDeleted();

private:
    void Name_ListClick();
    void Button1Click();

    Database &m_db;
    Ui &m_ui;
    AppState &m_state;
    QListWidget *m_list;
    QPushButton *m_newButton;
    QPushButton *m_deleteButton;
};
