/*
 * Carries out the administrator's work on a server database. Creation runs CREATE DATABASE through
 * the client library, loads the bundled schema script statement by statement, runs the versioned
 * upgrade and grants the worker role; upgrade repeats the last two for an existing database.
 * Worker accounts are made, reset and dropped by user-management statements. Their names pass
 * checkedName and their passwords are inlined through literal. A worker counts as present only
 * while isWorker finds its membership of the worker role in the privilege catalogue.
 */
#include "data/OfficeServer.h"

#include "data/Database.h"
#include "data/EngineStatus.h"
#include "data/SchemaUpgrade.h"
#include "data/SqlScript.h"

#include <QFile>
#include <QRegularExpression>

#include <ibase.h>

namespace {

// Passwords cannot be bound in user management statements: they go in as literals.
QString literal(const QString &text)
{
    QString quoted = text;
    // Each single quote is doubled, so it's becomes 'it''s' once wrapped.
    quoted.replace(u'\'', QLatin1String("''"));
    return u'\'' + quoted + u'\'';
}

void checkPassword(const QString &password)
{
    if (password.isEmpty())
        throw InputError(QStringLiteral("パスワードが空です。"));
    // Only empty passwords and those with line breaks are refused here; any other text goes
    // through literal.
    if (password.contains(u'\n') || password.contains(u'\r'))
        throw InputError(QStringLiteral("パスワードに改行は使えません。"));
}

bool isWorker(Database &adminDb, const QString &name)
{
    // An 'M' row on the role for that user is a membership. TRIM strips the stored name's padding
    // so it compares with the upper-case name from checkedName.
    return adminDb
        .selectFirst(QStringLiteral("SELECT 1 AS FOUND FROM RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME = ? "
                                    "AND RDB$PRIVILEGE = 'M' AND TRIM(RDB$USER) = ?"),
                     {OfficeServer::workerRole(), name})
        .has_value();
}

} // namespace

namespace OfficeServer {

void createDatabase(const DatabaseLocation &location, const QString &adminUser, const QString &adminPassword)
{
    QFile schemaFile(QStringLiteral(":/db/schema.sql"));
    if (!schemaFile.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("スキーマが読めません。"));
    const QString schema = QString::fromUtf8(schemaFile.readAll());
    QString target = location.connectionString();
    // The connection string sits inside a quoted SQL string, so its quotes are doubled the same
    // way literal does.
    target.replace(u'\'', QLatin1String("''"));
    const QByteArray statement = QStringLiteral("CREATE DATABASE '%1' USER %2 PASSWORD %3 "
                                                "PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8")
                                     .arg(target, literal(adminUser), literal(adminPassword))
                                     .toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    isc_tr_handle transaction = 0;
    // With a zero database handle, CREATE DATABASE through execute_immediate makes the database
    // and leaves the handle attached to it.
    if (isc_dsql_execute_immediate(status, &handle, &transaction, 0, statement.constData(), SQL_DIALECT_V6, nullptr))
        throw DbError(
            QStringLiteral("データベースを作成できません: %1\n%2").arg(location.displayName(), engineMessage(status)));
    // The detach status is not checked. The schema then goes in over a new administrator
    // connection opened by Database.
    isc_detach_database(status, &handle);
    Database db;
    db.setServer(location, adminUser, adminPassword);
    // Statements run in script order, so later ones can use tables and generators made by earlier
    // ones.
    for (const QString &part : splitSqlScript(schema))
        db.execute(part);
    // The upgrade runs before the grants so that the grant loops see the tables and generators the
    // steps add.
    SchemaUpgrade(db).bringUpToDate();
    grantWorkerRights(db);
}

QString upgrade(Database &adminDb)
{
    const QString notice = SchemaUpgrade(adminDb).bringUpToDate().notice();
    grantWorkerRights(adminDb);
    return notice;
}

void grantWorkerRights(Database &adminDb)
{
    const QString role = workerRole();
    // The role is made only when absent, so this can run again after every upgrade.
    if (!adminDb.selectFirst(QStringLiteral("SELECT 1 AS FOUND FROM RDB$ROLES WHERE RDB$ROLE_NAME = ?"), {role}))
        adminDb.execute(QStringLiteral("CREATE ROLE %1").arg(role));
    // Object names come from the database's own catalogue, never from input.
    for (const Record &table :
         adminDb.select(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) AS NAME FROM RDB$RELATIONS "
                                       "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL"))) {
        // Only user tables qualify: system relations and views are filtered out by the query.
        const QString name = table.text("NAME");
        // The layout's record is the upgrade's alone to write.
        const QString rights = name == QLatin1String("SCHEMA_VERSION")
                                   ? QStringLiteral("SELECT")
                                   : QStringLiteral("SELECT, INSERT, UPDATE, DELETE");
        // The double quotes keep the name exactly as the catalogue spells it.
        adminDb.execute(QStringLiteral("GRANT %1 ON \"%2\" TO ROLE %3").arg(rights, name, role));
    }
    // Each user generator gets USAGE so the role can draw new ids from it.
    for (const Record &sequence :
         adminDb.select(QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) AS NAME FROM RDB$GENERATORS "
                                       "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")))
        adminDb.execute(QStringLiteral("GRANT USAGE ON SEQUENCE \"%1\" TO ROLE %2").arg(sequence.text("NAME"), role));
}

QString checkedName(const QString &name)
{
    // One letter plus up to 30 more, so 31 characters at most.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,30}$"));
    if (!plain.match(name).hasMatch())
        throw InputError(
            QStringLiteral(
                "担当者名「%1」は使えません。英字で始まり、英数字と _ からなる 31 文字までの名前にしてください。")
                .arg(name));
    const QString upper = name.toUpper();
    // Compared in upper case, so "sysdba" or "harunire_worker" is refused too.
    if (upper == QLatin1String("SYSDBA") || upper == workerRole())
        throw InputError(QStringLiteral("担当者名「%1」は使えません。").arg(name));
    return upper;
}

void addWorker(Database &adminDb, const QString &name, const QString &password)
{
    const QString user = checkedName(name);
    checkPassword(password);
    // Any existing account is checked, worker or not, so the name of an unrelated account is
    // refused as well.
    if (adminDb.selectFirst(QStringLiteral("SELECT 1 AS FOUND FROM SEC$USERS WHERE SEC$USER_NAME = ?"), {user}))
        throw InputError(QStringLiteral("担当者 %1 は既にいます。").arg(user));
    adminDb.execute(QStringLiteral("CREATE USER %1 PASSWORD %2 USING PLUGIN Srp").arg(user, literal(password)));
    adminDb.execute(QStringLiteral("GRANT %1 TO USER %2").arg(workerRole(), user));
}

void resetPassword(Database &adminDb, const QString &name, const QString &password)
{
    const QString user = checkedName(name);
    checkPassword(password);
    // Existence is judged by role membership, so an account without the role is reported as
    // absent.
    if (!isWorker(adminDb, user))
        throw InputError(QStringLiteral("担当者 %1 はいません。").arg(user));
    adminDb.execute(QStringLiteral("ALTER USER %1 PASSWORD %2 USING PLUGIN Srp").arg(user, literal(password)));
}

void removeWorker(Database &adminDb, const QString &name)
{
    const QString user = checkedName(name);
    if (!isWorker(adminDb, user))
        throw InputError(QStringLiteral("担当者 %1 はいません。").arg(user));
    // The role is revoked first, and the account is then dropped through the same Srp plugin that
    // made it.
    adminDb.execute(QStringLiteral("REVOKE %1 FROM USER %2").arg(workerRole(), user));
    adminDb.execute(QStringLiteral("DROP USER %1 USING PLUGIN Srp").arg(user));
}

QStringList listWorkers(Database &adminDb)
{
    QStringList names;
    // USER_TYPE 8 keeps grantees that are users. DISTINCT collapses repeated rows, and ORDER BY 1
    // sorts the trimmed names.
    for (const Record &row :
         adminDb.select(QStringLiteral("SELECT DISTINCT TRIM(RDB$USER) AS NAME FROM RDB$USER_PRIVILEGES "
                                       "WHERE RDB$RELATION_NAME = ? AND RDB$PRIVILEGE = 'M' AND RDB$USER_TYPE = 8 "
                                       "ORDER BY 1"),
                        {workerRole()}))
        names << row.text("NAME");
    return names;
}

} // namespace OfficeServer
