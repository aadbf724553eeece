/*
 * Tests the office-server mode against a real Firebird server started by FirebirdServer.
 * initTestCase creates the case database as SYSDBA, keeps that administrator connection in
 * m_admin, makes two workers and one server account that is not a worker. The slots share this
 * server in order: worker lists are expected to read SATO and SUZUKI at the points they are
 * checked, and rows added by earlier slots stay. Besides direct Database use, the harunire-export
 * and harunire-admin tools run as child processes with their login in ISC_USER and ISC_PASSWORD,
 * and their exit codes and messages are checked. cleanupTestCase drops the connection before
 * stopping the server.
 */
#include "FirebirdServer.h"
#include "TestDatabase.h"
#include "data/Database.h"
#include "data/DatabaseLocation.h"
#include "data/LoginError.h"
#include "data/OfficeServer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Registers LoginError::Reason as a metatype, which a QTest data column of that type requires for
// QFETCH.
Q_DECLARE_METATYPE(LoginError::Reason)

namespace {

// Overwrites the file with the text as UTF-8; the file is closed when it goes out of scope. It is
// also used to make placeholder backup files. On failure, QVERIFY returns from this helper.
void writeIni(const QString &path, const QString &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

// The reason a login is refused, or none when it gets through to the case tables.
std::optional<LoginError::Reason> loginOutcome(const DatabaseLocation &location, const QString &user,
                                               const QString &password,
                                               const QString &role = OfficeServer::workerRole())
{
    // Any query makes the connection log in, so a refusal shows up here as LoginError with its
    // reason. Exceptions of other types propagate.
    Database db;
    db.setServer(location, user, password, role);
    try {
        db.selectFirst(QStringLiteral("SELECT COUNT(*) AS N FROM SETAI"));
    } catch (const LoginError &e) {
        return e.reason();
    }
    return std::nullopt;
}

// The same household, row for row, in whichever database: a father, a mother and two
// children around the central person.
void addHousehold(Database &db)
{
    // The household and its central person share id 500, so only person 500 gets MAIN = 1.
    const int household = 500;
    db.execute("INSERT INTO SETAI (ID, SETAI_ID, NAME) VALUES (?, ?, ?)", {household, household, "山田家"});
    const struct {
        int id, castSel, x, y;
        const char *name;
    } persons[] = {{500, 0, 380, 450, "山田 花子"},
                   {501, 1, 300, 300, "山田 一郎"},
                   {502, 2, 460, 300, "山田 良子"},
                   {503, 5, 300, 450, "山田 次郎"}};
    for (const auto &p : persons)
        db.execute("INSERT INTO CAST_D (ID, CAST_ID, SETAI_ID, CAST_SEL, PNT_X, PNT_Y, NAME, MAIN) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                   {p.id, p.id, household, p.castSel, p.x, p.y, QString::fromUtf8(p.name), p.id == household ? 1 : 0});
}

// harunire-export in the folder, with the given login in ISC_USER / ISC_PASSWORD; its exit code.
int runExport(const QString &folder, const QStringList &arguments, const QString &user = {},
              const QString &password = {}, QString *errors = nullptr)
{
    // ISC_USER and ISC_PASSWORD are set even when empty, replacing any inherited values, so an
    // empty user really means no login. The working folder is where the tool looks for
    // harunire.ini.
    QProcess exporter;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ISC_USER", user);
    env.insert("ISC_PASSWORD", password);
    exporter.setProcessEnvironment(env);
    exporter.setWorkingDirectory(folder);
    exporter.start(HARUNIRE_BINARY_DIR "/harunire-export", arguments);
    // A run over 60 seconds, or one that does not end normally, gives -1, which no exit code the
    // tests expect can match.
    if (!exporter.waitForFinished(60000))
        return -1;
    if (errors)
        *errors = QString::fromUtf8(exporter.readAllStandardError());
    return exporter.exitStatus() == QProcess::NormalExit ? exporter.exitCode() : -1;
}

// harunire-admin with the administrator's login in the environment and `input` on standard input.
int runAdmin(const QStringList &arguments, const QByteArray &input, QString *output)
{
    // The administrator's login goes in the environment. Standard output and error are merged so
    // that messages and usage text reach the caller.
    QProcess admin;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ISC_USER", "SYSDBA");
    env.insert("ISC_PASSWORD", FirebirdServer::sysdbaPassword());
    admin.setProcessEnvironment(env);
    admin.setProcessChannelMode(QProcess::MergedChannels);
    admin.start(HARUNIRE_BINARY_DIR "/harunire-admin", arguments);
    // The input, such as a password line, is written and the channel closed, so the tool sees the
    // end of its input instead of waiting for more.
    admin.write(input);
    admin.closeWriteChannel();
    // Only the exit code is returned; a timeout gives -1. The merged output is read once the
    // process has finished.
    if (!admin.waitForFinished(60000))
        return -1;
    *output = QString::fromUtf8(admin.readAll());
    return admin.exitCode();
}

} // namespace

class TestServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void locationFromIni();
    void unencryptedServerRefused();
    void loginFailures_data();
    void loginFailures();
    void workersAreManaged();
    void workerRightsStopAtCaseTables_data();
    void workerRightsStopAtCaseTables();
    void adminCommands();
    void exportThroughIniEqualsEmbedded();
    void backupThenRestoreGivesTheSameTables();

private:
    // The test server's case database, addressed by server name and the fixed alias.
    DatabaseLocation location() const
    {
        return DatabaseLocation::server(m_server->serverName(), FirebirdServer::alias());
    }
    // Created in initTestCase and reset in cleanupTestCase in reverse order, so the administrator
    // connection closes before its server stops.
    std::unique_ptr<FirebirdServer> m_server;
    std::unique_ptr<Database> m_admin;
};

void TestServer::initTestCase()
{
    m_server = std::make_unique<FirebirdServer>();
    QVERIFY2(m_server->isRunning(), qPrintable(m_server->error()));
    // The case database and its worker setup are created as SYSDBA; later slots rely on both.
    OfficeServer::createDatabase(location(), QStringLiteral("SYSDBA"), FirebirdServer::sysdbaPassword());
    m_admin = std::make_unique<Database>();
    m_admin->setServer(location(), QStringLiteral("SYSDBA"), FirebirdServer::sysdbaPassword());
    // The password holds an apostrophe and a space, so each login with it checks that the text is
    // passed through whole.
    OfficeServer::addWorker(*m_admin, QStringLiteral("sato"), QStringLiteral("it's-sato 1"));
    OfficeServer::addWorker(*m_admin, QStringLiteral("suzuki"), QStringLiteral("suzuki-pw"));
    // An account of the server that was never made a worker.
    m_admin->execute(QStringLiteral("CREATE USER OUTSIDER PASSWORD 'outsider-pw' USING PLUGIN Srp"));
}

void TestServer::cleanupTestCase()
{
    // The connection is released before the server it talks to.
    m_admin.reset();
    m_server.reset();
}

// Checks how DatabaseLocation::fromIni picks the file: the working folder's harunire.ini if
// present, else the office file, else the embedded file. Only one with a server line gives a
// server location.
void TestServer::locationFromIni()
{
    QTemporaryDir work;
    QTemporaryDir office;
    const QString officeIni = office.filePath(QStringLiteral("harunire.ini"));
    // Without any file: the embedded file, as always.
    DatabaseLocation none = DatabaseLocation::fromIni(work.path(), officeIni);
    QVERIFY(!none.isServer());
    QCOMPARE(none.connectionString(), QDir(work.path()).filePath(QStringLiteral("DB/HARUNIRE.FDB")));

    writeIni(officeIni, QStringLiteral("[database]\nserver=office-server\ndatabase=harunire\nuser=sato\n"));
    const DatabaseLocation officeWide = DatabaseLocation::fromIni(work.path(), officeIni);
    QVERIFY(officeWide.isServer());
    // The connection string is the server, then ':', then the database.
    QCOMPARE(officeWide.connectionString(), QStringLiteral("office-server:harunire"));
    QCOMPARE(officeWide.proposedUser(), QStringLiteral("sato"));

    // The working folder's file wins, even one without a server: the embedded file.
    writeIni(work.filePath(QStringLiteral("harunire.ini")), QStringLiteral("[database]\nuser=sato\n"));
    // A working-folder file without a server line overrides the office file and gives the embedded
    // file.
    QVERIFY(!DatabaseLocation::fromIni(work.path(), officeIni).isServer());
    writeIni(work.filePath(QStringLiteral("harunire.ini")),
             QStringLiteral("[database]\nserver=10.0.0.5/3051\ndatabase=/srv/fb/harunire.fdb\n"));
    const DatabaseLocation own = DatabaseLocation::fromIni(work.path(), officeIni);
    // A host/port server and a path as database are joined the same way, and without a user line
    // no user is proposed.
    QCOMPARE(own.connectionString(), QStringLiteral("10.0.0.5/3051:/srv/fb/harunire.fdb"));
    QCOMPARE(own.proposedUser(), QString());

    // The README's example, comments and spaces included.
    writeIni(work.filePath(QStringLiteral("harunire.ini")),
             QStringLiteral("; server: host, or host/port\n[database]\nserver = office-server\n"
                            "database = harunire\nuser = sato\n"));
    const DatabaseLocation readme = DatabaseLocation::fromIni(work.path(), officeIni);
    QCOMPARE(readme.connectionString(), QStringLiteral("office-server:harunire"));
    QCOMPARE(readme.proposedUser(), QStringLiteral("sato"));

    // A server given without a database is refused with InputError.
    writeIni(work.filePath(QStringLiteral("harunire.ini")), QStringLiteral("[database]\nserver=10.0.0.5\n"));
    QVERIFY_THROWS_EXCEPTION(InputError, DatabaseLocation::fromIni(work.path(), officeIni));
}

void TestServer::unencryptedServerRefused()
{
    // A server started with wire encryption disabled. isql creates a database and a row on it
    // directly, without using Database.
    FirebirdServer plain(FirebirdServer::WireCrypt::Disabled);
    QVERIFY2(plain.isRunning(), qPrintable(plain.error()));
    bool made = false;
    const QString output =
        plain.isql(QString(),
                   QStringLiteral("CREATE DATABASE '%1:%2' USER SYSDBA PASSWORD '%3';"
                                  "CREATE TABLE CASE_NOTE (TEXT VARCHAR(20));"
                                  "INSERT INTO CASE_NOTE VALUES ('secret'); COMMIT;")
                       .arg(plain.serverName(), FirebirdServer::alias(), FirebirdServer::sysdbaPassword()),
                   &made);
    QVERIFY2(made, qPrintable(output));
    Database db;
    db.setServer(DatabaseLocation::server(plain.serverName(), FirebirdServer::alias()), QStringLiteral("SYSDBA"),
                 FirebirdServer::sysdbaPassword());
    // Database must refuse this server with reason EncryptionRefused before reading the table, and
    // say why in the expected message.
    try {
        db.select(QStringLiteral("SELECT TEXT FROM CASE_NOTE"));
        QFAIL("an unencrypted server was used");
    } catch (const LoginError &e) {
        QCOMPARE(e.reason(), LoginError::Reason::EncryptionRefused);
        QVERIFY(e.message().contains(QStringLiteral("暗号化されていない")));
    }
}

void TestServer::loginFailures_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<LoginError::Reason>("reason");
    QTest::addColumn<QString>("says");
    // One row per refusal reason, each with a fragment the message must contain.
    const QString server = m_server->serverName();
    const QString alias = FirebirdServer::alias();
    const QString wrong = QStringLiteral("ユーザー名またはパスワードが違います");
    QTest::newRow("wrong password") << server << alias << "sato"
                                    << "not-it" << LoginError::Reason::WrongLogin << wrong;
    QTest::newRow("unknown user") << server << alias << "nobody"
                                  << "not-it" << LoginError::Reason::WrongLogin << wrong;
    // The port is 1, or 2 when the server itself uses 1, so no server listens there.
    QTest::newRow("nobody listens") << QStringLiteral("127.0.0.1/%1").arg(m_server->port() == 1 ? 2 : 1) << alias
                                    << "sato"
                                    << "it's-sato 1" << LoginError::Reason::Unreachable << "接続できません";
    // A path under the server's folder where no database was made.
    QTest::newRow("database missing") << server << m_server->folder() + "/data/none.fdb"
                                      << "sato"
                                      << "it's-sato 1" << LoginError::Reason::DatabaseMissing << "ありません";
    // The outside account's login is correct, yet it is refused because it is not a worker.
    QTest::newRow("not a worker") << server << alias << "outsider"
                                  << "outsider-pw" << LoginError::Reason::NotWorker << "担当者の権限がありません";
}

void TestServer::loginFailures()
{
    QFETCH(QString, server);
    QFETCH(QString, database);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(LoginError::Reason, reason);
    QFETCH(QString, says);
    Database db;
    db.setServer(DatabaseLocation::server(server, database), user, password, OfficeServer::workerRole());
    try {
        // open() forces the login without any query.
        db.open();
        QFAIL("the login got through");
    } catch (const LoginError &e) {
        QCOMPARE(e.reason(), reason);
        QVERIFY2(e.message().contains(says), qPrintable(e.message()));
        // The password is never part of what is shown.
        QVERIFY(!e.message().contains(password));
    }
}

void TestServer::workersAreManaged()
{
    // Worker names are listed in capitals and in order. The login with "Suzuki" succeeds, so user
    // names are matched without regard to case.
    QCOMPARE(OfficeServer::listWorkers(*m_admin), (QStringList{"SATO", "SUZUKI"}));
    QCOMPARE(loginOutcome(location(), "sato", "it's-sato 1"), std::nullopt);
    QCOMPARE(loginOutcome(location(), "Suzuki", "suzuki-pw"), std::nullopt);

    OfficeServer::addWorker(*m_admin, "tanaka", "first-pw");
    // Adding an existing worker and adding a name with SQL in it both raise InputError.
    QVERIFY_THROWS_EXCEPTION(InputError, OfficeServer::addWorker(*m_admin, "tanaka", "again"));
    QVERIFY_THROWS_EXCEPTION(InputError, OfficeServer::addWorker(*m_admin, "x; DROP USER SATO", "pw"));
    OfficeServer::resetPassword(*m_admin, "tanaka", "second-pw");
    // After a password reset, the old password fails and the new one works.
    QCOMPARE(loginOutcome(location(), "tanaka", "first-pw"), LoginError::Reason::WrongLogin);
    QCOMPARE(loginOutcome(location(), "tanaka", "second-pw"), std::nullopt);
    OfficeServer::removeWorker(*m_admin, "tanaka");
    QCOMPARE(loginOutcome(location(), "tanaka", "second-pw"), LoginError::Reason::WrongLogin);
    // Removing a worker twice, or resetting the password of an account that is not a worker,
    // raises InputError.
    QVERIFY_THROWS_EXCEPTION(InputError, OfficeServer::removeWorker(*m_admin, "tanaka"));
    QVERIFY_THROWS_EXCEPTION(InputError, OfficeServer::resetPassword(*m_admin, "outsider", "pw"));
    // The list is back to the two workers from initTestCase, as the later slots expect.
    QCOMPARE(OfficeServer::listWorkers(*m_admin), (QStringList{"SATO", "SUZUKI"}));
}

void TestServer::workerRightsStopAtCaseTables_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("allowed");
    const QString alias = FirebirdServer::alias();
    // Inserting a household, with its id from SETAI_COUNTUP, is a right of the worker role. The
    // row is committed and stays.
    QTest::newRow("write a household") << alias
                                       << "INSERT INTO SETAI (ID, SETAI_ID, SYOZOKU) VALUES "
                                          "(NEXT VALUE FOR SETAI_COUNTUP, 990001, 'テスト')"
                                       << true;
    QTest::newRow("read persons") << alias << "SELECT COUNT(*) FROM CAST_D" << true;
    // Layout changes, user management, granting the role and writing SCHEMA_VERSION must all be
    // refused.
    QTest::newRow("drop table") << alias << "DROP TABLE KIKAN" << false;
    QTest::newRow("alter table") << alias << "ALTER TABLE SETAI ADD EXTRA INTEGER" << false;
    QTest::newRow("create table") << alias << "CREATE TABLE MINE (X INTEGER)" << false;
    QTest::newRow("create user") << alias << "CREATE USER INTRUDER PASSWORD 'x'" << false;
    QTest::newRow("grant the role") << alias << "GRANT HARUNIRE_WORKER TO USER OUTSIDER" << false;
    QTest::newRow("write the layout record") << alias << "DELETE FROM SCHEMA_VERSION" << false;
    // The security database is opened with no role, and a worker must not read it.
    QTest::newRow("read the security database") << "security.db"
                                                << "SELECT COUNT(*) FROM PLG$SRP" << false;
}

void TestServer::workerRightsStopAtCaseTables()
{
    QFETCH(QString, database);
    QFETCH(QString, sql);
    QFETCH(bool, allowed);
    Database worker;
    // The worker role is requested only on the case database.
    worker.setServer(DatabaseLocation::server(m_server->serverName(), database), "sato", "it's-sato 1",
                     database == FirebirdServer::alias() ? OfficeServer::workerRole() : QString());
    // done stays true only if the whole transaction committed. A refusal in a row that should be
    // allowed fails the test with the engine's message.
    bool done = true;
    try {
        // In one transaction: user management takes effect, or fails, at its commit.
        worker.inTransaction([&] { worker.execute(sql); });
    } catch (const DbError &e) {
        done = false;
        if (allowed)
            QFAIL(qPrintable(e.message()));
    }
    QCOMPARE(done, allowed);
    // What was refused left the layout as it was.
    QCOMPARE(m_admin->select("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN ('KIKAN', 'MINE')")
                 .size(),
             size_t(1));
    QVERIFY(!m_admin->selectFirst("SELECT 1 AS X FROM SEC$USERS WHERE SEC$USER_NAME = 'INTRUDER'"));
    QVERIFY(m_admin->selectFirst("SELECT COUNT(*) AS N FROM SCHEMA_VERSION")->integer("N") > 0);
}

// Runs harunire-admin's worker commands, with passwords read from standard input, then checks its
// refusals.
void TestServer::adminCommands()
{
    const QStringList where{"--server", m_server->serverName(), "--database", FirebirdServer::alias()};
    QString output;
    QCOMPARE(runAdmin(where + QStringList{"add-worker", "kato"}, "kato's first\n", &output), 0);
    QCOMPARE(loginOutcome(location(), "kato", "kato's first"), std::nullopt);
    QCOMPARE(runAdmin(where + QStringList{"reset-password", "kato"}, "kato's second\n", &output), 0);
    QCOMPARE(loginOutcome(location(), "kato", "kato's second"), std::nullopt);
    QCOMPARE(runAdmin(where + QStringList{"list-workers"}, {}, &output), 0);
    // list-workers prints one worker per line, in order.
    QCOMPARE(output.split('\n', Qt::SkipEmptyParts), (QStringList{"KATO", "SATO", "SUZUKI"}));
    QCOMPARE(runAdmin(where + QStringList{"remove-worker", "kato"}, {}, &output), 0);
    QCOMPARE(loginOutcome(location(), "kato", "kato's second"), LoginError::Reason::WrongLogin);
    // Refusals say why, in Japanese, and change nothing.
    QCOMPARE(runAdmin(where + QStringList{"remove-worker", "kato"}, {}, &output), 1);
    QVERIFY2(output.contains("いません"), qPrintable(output));
    // add-worker with no password on standard input exits 1. A password on the command line is
    // refused with usage text.
    QCOMPARE(runAdmin(where + QStringList{"add-worker", "kato"}, {}, &output), 1);
    QCOMPARE(runAdmin(where + QStringList{"add-worker", "kato", "password-on-the-line"}, {}, &output), 1);
    QVERIFY(output.contains("usage"));
    // Without --server, the tool looks for harunire.ini, and its message names that file.
    QCOMPARE(runAdmin({"list-workers"}, {}, &output), 1);
    QVERIFY2(output.contains("harunire.ini"), qPrintable(output));
    // None of the refusals changed the workers, which are back to the two from initTestCase.
    QCOMPARE(OfficeServer::listWorkers(*m_admin), (QStringList{"SATO", "SUZUKI"}));
    // The schema upgrade on a database already at the newest layout changes nothing.
    QCOMPARE(runAdmin(where + QStringList{"upgrade"}, {}, &output), 0);
}

// Exports household 500 once from an embedded file and once through the server, as each of two
// workers, and requires the same pictures and the same CSV bytes. Failed logins must exit 1 and
// leave the output folder empty.
void TestServer::exportThroughIniEqualsEmbedded()
{
    TestDatabase embedded;
    addHousehold(embedded.db());
    // The embedded engine lets one process at a time have the file.
    embedded.db().close();
    addHousehold(*m_admin);
    const QStringList outputs{"genogram.png", "ecomap.png", "report.csv"};
    // The arguments for one export into the given folder: two pictures and a CSV of household 500.
    const auto arguments = [](const QString &folder) {
        return QStringList{"--household",          "500",   "--genogram",          folder + "/genogram.png", "--ecomap",
                           folder + "/ecomap.png", "--csv", folder + "/report.csv"};
    };
    QTemporaryDir fromFile;
    QString fileErrors;
    // --db names the embedded file directly, with no login given.
    QCOMPARE(runExport(fromFile.path(), QStringList{"--db", embedded.file()} + arguments(fromFile.path()), {}, {},
                       &fileErrors),
             0);

    QTemporaryDir office;
    writeIni(office.filePath("harunire.ini"),
             QString("[database]\nserver=%1\ndatabase=%2\n").arg(m_server->serverName(), FirebirdServer::alias()));
    // Each worker runs from the office folder, so the tool reads its harunire.ini and logs in
    // through the server.
    for (const auto &[user, password] : {std::pair{"sato", "it's-sato 1"}, std::pair{"suzuki", "suzuki-pw"}}) {
        QTemporaryDir fromServer;
        QString errors;
        QVERIFY2(runExport(office.path(), arguments(fromServer.path()), user, password, &errors) == 0,
                 qPrintable(errors));
        // The two pictures are compared pixel by pixel as images, and the CSV byte for byte.
        for (const QString &name : outputs.mid(0, 2)) {
            const QImage expected(fromFile.filePath(name));
            QVERIFY(!expected.isNull());
            QCOMPARE(QImage(fromServer.filePath(name)), expected);
        }
        QFile expectedCsv(fromFile.filePath("report.csv"));
        QFile csv(fromServer.filePath("report.csv"));
        QVERIFY(expectedCsv.open(QIODevice::ReadOnly) && csv.open(QIODevice::ReadOnly));
        QCOMPARE(csv.readAll(), expectedCsv.readAll());
    }

    // A login that fails: exit 1, a Japanese message, no file at all.
    QTemporaryDir refused;
    QString errors;
    // With no user given, the message must mention ISC_USER.
    QCOMPARE(runExport(office.path(), arguments(refused.path()), {}, {}, &errors), 1);
    QVERIFY2(errors.contains("ISC_USER"), qPrintable(errors));
    QVERIFY(QDir(refused.path()).isEmpty());
    QCOMPARE(runExport(office.path(), arguments(refused.path()), "sato", "wrong", &errors), 1);
    QVERIFY2(errors.contains("パスワードが違います"), qPrintable(errors));
    QVERIFY(QDir(refused.path()).isEmpty());
    // Pointing the file at port 1 of the local host gives a server that cannot be reached.
    writeIni(office.filePath("harunire.ini"),
             QString("[database]\nserver=127.0.0.1/1\ndatabase=%1\n").arg(FirebirdServer::alias()));
    QCOMPARE(runExport(office.path(), arguments(refused.path()), "sato", "it's-sato 1", &errors), 1);
    QVERIFY2(errors.contains("接続できません"), qPrintable(errors));
    QVERIFY(QDir(refused.path()).isEmpty());
}

// Backs up the server database with harunire-admin and restores it with gbak -c. The restored copy
// must print every listed table exactly as the original does.
void TestServer::backupThenRestoreGivesTheSameTables()
{
    // Rows of every kind the case tables hold, written by a worker.
    Database worker;
    worker.setServer(location(), "suzuki", "suzuki-pw", OfficeServer::workerRole());
    worker.execute("INSERT INTO SETAI (ID, SETAI_ID, NAME) VALUES (?, ?, ?)", {700, 700, "バックアップ家"});
    // The name holds a character outside the Basic Multilingual Plane, so the comparison also
    // shows such text survives backup and restore.
    worker.execute("INSERT INTO CAST_D (ID, CAST_ID, SETAI_ID, CAST_SEL, NAME) VALUES (?, ?, ?, ?, ?)",
                   {700, 700, 700, 0, "𠮷田 太郎"});
    worker.close();

    QTemporaryDir backups;
    const QDate today = QDate::currentDate();
    // Older backups of ours beyond the kept 14 days go; a file of someone else's stays.
    for (int age = 1; age <= 15; ++age)
        writeIni(backups.filePath(QString("HARUNIRE-%1.fbk").arg(today.addDays(-age).toString("yyyyMMdd"))), "old");
    // This name does not fit the dated pattern, so the clean-up must leave it.
    writeIni(backups.filePath("HARUNIRE-before-move.fbk"), "mine");
    QString output;
    QCOMPARE(
        runAdmin({"--server", m_server->serverName(), "--database", FirebirdServer::alias(), "backup", backups.path()},
                 {}, &output),
        0);
    const QString file = backups.filePath(QString("HARUNIRE-%1.fbk").arg(today.toString("yyyyMMdd")));
    QVERIFY2(output.contains(file), qPrintable(output));
    // The ReadUser and WriteUser bits are masked out because they follow the owner bits for the
    // owner's own process. What is left must be the owner's read and write bits alone.
    QCOMPARE(QFile(file).permissions() & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(QDir(backups.path()).entryList({"HARUNIRE-2*.fbk"}).size(), 14);
    QVERIFY(!QFile::exists(backups.filePath(QString("HARUNIRE-%1.fbk").arg(today.addDays(-14).toString("yyyyMMdd")))));
    QVERIFY(QFile::exists(backups.filePath("HARUNIRE-before-move.fbk")));

    // The README's restore: gbak -c into a new database on the server.
    const QString restored = m_server->folder() + "/data/restored.fdb";
    QProcess gbak;
    gbak.setProcessChannelMode(QProcess::MergedChannels);
    gbak.start("/usr/bin/gbak", {"-c", "-user", "SYSDBA", "-password", FirebirdServer::sysdbaPassword(), file,
                                 m_server->serverName() + ":" + restored});
    QVERIFY(gbak.waitForFinished(60000));
    QVERIFY2(gbak.exitCode() == 0, gbak.readAll().constData());
    // Each table is printed in a fixed order, one field per line under SET LIST ON, so the same
    // rows print as the same text.
    const QString tables = "SET LIST ON; SELECT * FROM SETAI ORDER BY ID; SELECT * FROM CAST_D ORDER BY ID; "
                           "SELECT * FROM KANKEI_SETAI ORDER BY 1; SELECT * FROM KIKAN ORDER BY 1; "
                           "SELECT * FROM KIKANMEI ORDER BY 1; SELECT * FROM SYSTEM_DATA ORDER BY 1, 2; "
                           "SELECT * FROM SCHEMA_VERSION ORDER BY 1;";
    bool readOriginal = false;
    bool readRestored = false;
    const QString original = m_server->isql(FirebirdServer::alias(), tables, &readOriginal);
    const QString copy = m_server->isql(restored, tables, &readRestored);
    // Both isql runs must succeed before their outputs are compared; the original must show the
    // name written above, and the copy's output must equal it.
    QVERIFY2(readOriginal && readRestored, qPrintable(original + copy));
    QVERIFY(original.contains("𠮷田 太郎"));
    QCOMPARE(copy, original);
}

QTEST_GUILESS_MAIN(TestServer)
#include "tst_server.moc"
