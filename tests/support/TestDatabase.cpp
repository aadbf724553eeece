#include "TestDatabase.h"

#include "data/DatabaseCreator.h"

#include <QDir>
#include <QFile>

namespace {

// Creating a database file costs far more than copying one: each test process creates
// one fresh database from the schema and copies it for every test.
QString templateDatabase()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.path() + QStringLiteral("/TEMPLATE.FDB");
        createCaseDatabase(file);
        return file;
    }();
    return path;
}

} // namespace

TestDatabase::TestDatabase(Create create) : m_previousFolder(QDir::currentPath())
{
    if (!m_dir.isValid())
        throw DbError(QStringLiteral("no temporary folder"));
    QDir::setCurrent(m_dir.path());
    if (create == Create::Yes) {
        QDir(m_dir.path()).mkdir(QStringLiteral("DB"));
        if (!QFile::copy(templateDatabase(), file()))
            throw DbError(QStringLiteral("cannot copy the template database"));
        QFile(file()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    }
    m_db = std::make_unique<Database>();
    m_db->setFile(file());
}

TestDatabase::~TestDatabase()
{
    m_db.reset();
    QDir::setCurrent(m_previousFolder);
}

int TestDatabase::insertPerson(int householdId, int castSel, int x, int y, const QString &name)
{
    const int id = m_db->nextId(QStringLiteral("CAST_D"));
    m_db->execute(QStringLiteral("INSERT INTO CAST_D (ID, CAST_ID, SETAI_ID, CAST_SEL, PNT_X, PNT_Y, NAME, MAIN) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {id, id, householdId, castSel, x, y, name, id == householdId ? 1 : 0});
    return id;
}

int TestDatabase::insertHousehold(const QString &name)
{
    const int id = m_db->nextId(QStringLiteral("CAST_D"));
    insertPerson(id, 0, 380, 450, name);
    m_db->execute(QStringLiteral("INSERT INTO SETAI (ID, SETAI_ID, NAME) VALUES (?, ?, ?)"), {id, id, name});
    return id;
}

void TestDatabase::insert(const QString &table, const QVariantMap &values)
{
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    m_db->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, values.keys().join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                  values.values());
}
