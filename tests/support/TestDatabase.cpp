/*
 * Sets up one test's case database: the constructor makes a temporary folder current, copies into
 * DB/ a template database built once per process for the chosen layout, and opens a Database on
 * the copy; the destructor closes it and restores the previous folder. The insert helpers write
 * fixture rows, taking person ids from MAX + 1 on the original layout or from the CAST_D_COUNTUP
 * generator otherwise, and insert() moves a table's generator past any id it stores.
 */
#include "TestDatabase.h"

#include "data/DatabaseCreator.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>

namespace {

// Creating a database file costs far more than copying one: each test process creates
// one fresh database from the schema and copies it for every test.
QString templateDatabase(CaseDatabaseLayout layout)
{
    // Static, so the template files last for the whole process; each layout's path is built once,
    // on first use, by its static lambda.
    static QTemporaryDir folder;
    if (layout == CaseDatabaseLayout::Original) {
        static const QString path = [] {
            const QString file = folder.path() + QStringLiteral("/ORIGINAL.FDB");
            createCaseDatabase(file, CaseDatabaseLayout::Original);
            return file;
        }();
        return path;
    }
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
    m_original = create == Create::OriginalLayout;
    if (create != Create::NoDatabase) {
        QDir(m_dir.path()).mkdir(QStringLiteral("DB"));
        if (!QFile::copy(templateDatabase(m_original ? CaseDatabaseLayout::Original : CaseDatabaseLayout::Newest),
                         file()))
            throw DbError(QStringLiteral("cannot copy the template database"));
        // Owner and group get read and write on the copy so the test's connection can write to it.
        QFile(file()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    }
    m_db = std::make_unique<Database>();
    // The original layout is opened as it is, so rows go in as old copies wrote them; the newest
    // layout is opened with a schema upgrade.
    m_db->setFile(file(), m_original ? Database::Opening::AsIs : Database::Opening::UpgradeSchema);
}

TestDatabase::~TestDatabase()
{
    // The connection is closed first, before m_dir (declared first, so destroyed last) removes the
    // folder and its files.
    m_db.reset();
    QDir::setCurrent(m_previousFolder);
}

namespace {

void insertPersonRow(Database &db, int id, int householdId, int castSel, int x, int y, const QString &name)
{
    // MAIN is 1 only for the household's central person, whose id equals the household id.
    db.execute(QStringLiteral("INSERT INTO CAST_D (ID, CAST_ID, SETAI_ID, CAST_SEL, PNT_X, PNT_Y, NAME, MAIN) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               {id, id, householdId, castSel, x, y, name, id == householdId ? 1 : 0});
}

} // namespace

int TestDatabase::newPersonId()
{
    // Copies before the versioned layout took the largest id + 1.
    if (m_original)
        return m_db->selectFirst(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 AS N FROM CAST_D"))->integer("N");
    return m_db->nextSequenceValue(QStringLiteral("CAST_D_COUNTUP"));
}

int TestDatabase::insertPerson(int householdId, int castSel, int x, int y, const QString &name)
{
    const int id = newPersonId();
    insertPersonRow(*m_db, id, householdId, castSel, x, y, name);
    return id;
}

int TestDatabase::insertHousehold(const QString &name)
{
    const int id = newPersonId();
    // The central person's id is also the household's ID and SETAI_ID, with CAST_SEL 0 at (380,
    // 450).
    insertPersonRow(*m_db, id, id, 0, 380, 450, name);
    m_db->execute(QStringLiteral("INSERT INTO SETAI (ID, SETAI_ID, NAME) VALUES (?, ?, ?)"), {id, id, name});
    return id;
}

void TestDatabase::insert(const QString &table, const QVariantMap &values)
{
    QStringList marks;
    // One placeholder per value; a QVariantMap gives keys() and values() in the same key order, so
    // columns and values line up.
    for (qsizetype i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    m_db->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, values.keys().join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                  values.values());
    // A fixture's row stands for one the program made, which took its id from the table's
    // generator: the generator moves past it, so that the program's next id is free.
    static const QHash<QString, QString> generatorOf = {
        {QStringLiteral("CAST_D"), QStringLiteral("CAST_D_COUNTUP")},
        {QStringLiteral("SETAI"), QStringLiteral("CAST_D_COUNTUP")},
        {QStringLiteral("KANKEI_SETAI"), QStringLiteral("KIKAN_COUNTUP")},
        {QStringLiteral("KANKEI_KIKAN"), QStringLiteral("STAFF_COUNTUP")},
        {QStringLiteral("KANKEI_KIKAN_KOJIN"), QStringLiteral("STAFF_COUNTUP")},
        {QStringLiteral("KIKANMEI"), QStringLiteral("KIKANMEI_COUNTUP")},
    };
    // Copies before the versioned layout left the generators alone.
    const QString generator = generatorOf.value(table);
    if (generator.isEmpty() || m_original)
        return;
    int id = 0;
    // Persons and households share one series of ids.
    const bool personIds = generator == QStringLiteral("CAST_D_COUNTUP");
    // For person tables the highest of ID, CAST_ID and SETAI_ID counts, otherwise ID alone: a
    // CAST_D row with ID 7 and SETAI_ID 9 gives 9.
    for (const char *column : {"ID", "CAST_ID", "SETAI_ID"})
        if (personIds || qstrcmp(column, "ID") == 0)
            id = std::max(id, values.value(QLatin1String(column)).toInt());
    // GEN_ID with a step of 0 only reads the generator; a step of id - now sets it to id. With the
    // generator at 4 and id 9, the step is 5 and the next value is 10.
    const int now =
        m_db->selectFirst(QStringLiteral("SELECT GEN_ID(%1, 0) AS V FROM RDB$DATABASE").arg(generator))->integer("V");
    if (id > now)
        m_db->selectFirst(QStringLiteral("SELECT GEN_ID(%1, %2) AS V FROM RDB$DATABASE").arg(generator).arg(id - now));
}
