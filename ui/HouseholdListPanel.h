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
    HouseholdListPanel(QWidget *surface, Database &db, Ui &ui, const AppState &state);

    QListWidget *list() const { return m_list; }

    // Refills the list from the database; false when the database could not be read.
    bool reload();
    // Marks the household's row as the current one (none for 0 or an unlisted household).
    void highlight(int householdId);
    // The listed name of a household; empty when it is not listed.
    QString nameOf(int householdId) const;

signals:
    // A household of the list was clicked.
    void householdChosen(int householdId, const QString &name);
    void newHouseholdRequested();
    // The current household was marked as deleted.
    void householdDeleted(int householdId);

private:
    void chooseHousehold();
    void deleteHousehold();

    Database &m_db;
    Ui &m_ui;
    const AppState &m_state;
    QListWidget *m_list;
    QPushButton *m_newButton;
    QPushButton *m_deleteButton;
};
