/*
 * Creates a new case database file. The empty file is made through the engine's client API and
 * restricted to its owner. It is then filled by running the bundled schema script, one statement
 * at a time, on a Database connection opened as is, and brought to the newest layout when asked.
 * Any failure after the file exists removes the file before the error is passed on.
 */
#include "data/DatabaseCreator.h"

#include "data/Database.h"
#include "data/EngineStatus.h"
#include "data/SchemaUpgrade.h"
#include "data/SqlScript.h"
#include "system/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <ibase.h>

namespace {

QString readSchema()
{
    QFile file(QStringLiteral(":/db/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("スキーマが読めません。"));
    return QString::fromUtf8(file.readAll());
}

// The database file itself can only be made through the client API: no connection
// exists yet to run SQL on.
void createEmptyFile(const QString &path)
{
    QString literal = path;
    // Doubling single quotes keeps a path that contains an apostrophe inside the SQL string
    // literal.
    literal.replace(u'\'', QLatin1String("''"));
    const QByteArray statement = QStringLiteral("CREATE DATABASE '%1' USER '%2' PASSWORD '%3' "
                                                "PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8")
                                     .arg(literal, DatabaseLogin::user(), DatabaseLogin::password())
                                     .toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle transaction = 0;
    // Zero handles let the call attach to the database it creates; on success db holds that
    // attachment, which is detached below.
    if (isc_dsql_execute_immediate(status, &db, &transaction, 0, statement.constData(), SQL_DIALECT_V6, nullptr))
        throw DbError(QStringLiteral("データベースを作成できません: %1\n%2").arg(path, engineMessage(status)));
    isc_detach_database(status, &db);
}

} // namespace

void createCaseDatabase(const QString &path, CaseDatabaseLayout layout)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // An existing file is refused, never overwritten.
    if (QFileInfo::exists(absolute))
        throw DbError(QStringLiteral("ファイルが既にあります: %1").arg(absolute));
    if (!QFileInfo(absolute).dir().exists())
        throw DbError(QStringLiteral("フォルダがありません: %1").arg(QFileInfo(absolute).absolutePath()));

    // Read before the file is made, so a missing schema leaves no file behind.
    const QString schema = readSchema();
    PrivateFiles::prepareEngineFolders();
    createEmptyFile(absolute);
    // The engine makes the file 0660 whatever the umask.
    PrivateFiles::makeOwnerOnly(absolute);
    try {
        Database db;
        // AsIs, since the file has no tables yet; any upgrade follows once the schema is in place.
        db.setFile(absolute, Database::Opening::AsIs);
        for (const QString &statement : splitSqlScript(schema))
            db.execute(statement);
        if (layout == CaseDatabaseLayout::Newest)
            SchemaUpgrade(db).bringUpToDate();
    } catch (...) {
        // A half-made database would later pass for a real one.
        QFile::remove(absolute);
        throw;
    }
}
