#pragma once

#include "data/Database.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

// A fresh case database for one test: a temporary folder made current, with
// DB/HARUNIRE.FDB created from the schema, and an open data module on it. The previous
// current folder is restored on destruction.
class TestDatabase {
public:
    enum class Create {
        Yes,
        NoDatabase,
        // A file as copies before the versioned layout made it, open as it is: rows then go
        // in as those copies wrote them, until reopen() opens it the way Harunire does.
        OriginalLayout,
    };
    explicit TestDatabase(Create create = Create::Yes);
    ~TestDatabase();

    QString folder() const { return m_dir.path(); }
    QString file() const { return m_dir.path() + QStringLiteral("/DB/HARUNIRE.FDB"); }
    Database &db() { return *m_db; }

    // Opens the file again the way Harunire opens it.
    void reopen() { m_db->setFile(file()); }

    // Adds a person row with the given columns; unset columns stay null.
    int insertPerson(int householdId, int castSel, int x, int y, const QString &name = {});
    // Adds a row with the given columns; the others stay null.
    void insert(const QString &table, const QVariantMap &values);
    // Adds a household row and its central person, as the program creates them.
    int insertHousehold(const QString &name);

private:
    int newPersonId();

    QTemporaryDir m_dir;
    QString m_previousFolder;
    std::unique_ptr<Database> m_db;
    bool m_original = false;
};
