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
    enum class Create { Yes, NoDatabase };
    explicit TestDatabase(Create create = Create::Yes);
    ~TestDatabase();

    QString folder() const { return m_dir.path(); }
    QString file() const { return m_dir.path() + QStringLiteral("/DB/HARUNIRE.FDB"); }
    Database &db() { return *m_db; }

    // Adds a person row with the given columns; unset columns stay null.
    int insertPerson(int householdId, int castSel, int x, int y, const QString &name = {});
    // Adds a row with the given columns; the others stay null.
    void insert(const QString &table, const QVariantMap &values);
    // Adds a household row and its central person, as the program creates them.
    int insertHousehold(const QString &name);

private:
    QTemporaryDir m_dir;
    QString m_previousFolder;
    std::unique_ptr<Database> m_db;
};
