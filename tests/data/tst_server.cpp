#include "FirebirdServer.h"
#include "data/Database.h"
#include "data/DatabaseLocation.h"
#include "data/LoginError.h"
#include "data/OfficeServer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(LoginError::Reason)

namespace {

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
    Database db;
    db.setServer(location, user, password, role);
    try {
        db.selectFirst(QStringLiteral("SELECT COUNT(*) AS N FROM SETAI"));
    } catch (const LoginError &e) {
        return e.reason();
    }
    return std::nullopt;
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

private:
    DatabaseLocation location() const
    {
        return DatabaseLocation::server(m_server->serverName(), FirebirdServer::alias());
    }
    std::unique_ptr<FirebirdServer> m_server;
    std::unique_ptr<Database> m_admin;
};

void TestServer::initTestCase()
{
    m_server = std::make_unique<FirebirdServer>();
    QVERIFY2(m_server->isRunning(), qPrintable(m_server->error()));
    OfficeServer::createDatabase(location(), QStringLiteral("SYSDBA"), FirebirdServer::sysdbaPassword());
    m_admin = std::make_unique<Database>();
    m_admin->setServer(location(), QStringLiteral("SYSDBA"), FirebirdServer::sysdbaPassword());
    OfficeServer::addWorker(*m_admin, QStringLiteral("sato"), QStringLiteral("it's-sato 1"));
    OfficeServer::addWorker(*m_admin, QStringLiteral("suzuki"), QStringLiteral("suzuki-pw"));
    // An account of the server that was never made a worker.
    m_admin->execute(QStringLiteral("CREATE USER OUTSIDER PASSWORD 'outsider-pw' USING PLUGIN Srp"));
}

void TestServer::cleanupTestCase()
{
    m_admin.reset();
    m_server.reset();
}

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
    QCOMPARE(officeWide.connectionString(), QStringLiteral("office-server:harunire"));
    QCOMPARE(officeWide.proposedUser(), QStringLiteral("sato"));

    // The working folder's file wins, even one without a server: the embedded file.
    writeIni(work.filePath(QStringLiteral("harunire.ini")), QStringLiteral("[database]\nuser=sato\n"));
    QVERIFY(!DatabaseLocation::fromIni(work.path(), officeIni).isServer());
    writeIni(work.filePath(QStringLiteral("harunire.ini")),
             QStringLiteral("[database]\nserver=10.0.0.5/3051\ndatabase=/srv/fb/harunire.fdb\n"));
    const DatabaseLocation own = DatabaseLocation::fromIni(work.path(), officeIni);
    QCOMPARE(own.connectionString(), QStringLiteral("10.0.0.5/3051:/srv/fb/harunire.fdb"));
    QCOMPARE(own.proposedUser(), QString());

    writeIni(work.filePath(QStringLiteral("harunire.ini")), QStringLiteral("[database]\nserver=10.0.0.5\n"));
    QVERIFY_THROWS_EXCEPTION(InputError, DatabaseLocation::fromIni(work.path(), officeIni));
}

void TestServer::unencryptedServerRefused()
{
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
    const QString server = m_server->serverName();
    const QString alias = FirebirdServer::alias();
    const QString wrong = QStringLiteral("ユーザー名またはパスワードが違います");
    QTest::newRow("wrong password") << server << alias << "sato"
                                    << "not-it" << LoginError::Reason::WrongLogin << wrong;
    QTest::newRow("unknown user") << server << alias << "nobody"
                                  << "not-it" << LoginError::Reason::WrongLogin << wrong;
    QTest::newRow("nobody listens") << QStringLiteral("127.0.0.1/%1").arg(m_server->port() == 1 ? 2 : 1) << alias
                                    << "sato"
                                    << "it's-sato 1" << LoginError::Reason::Unreachable << "接続できません";
    QTest::newRow("database missing") << server << m_server->folder() + "/data/none.fdb"
                                      << "sato"
                                      << "it's-sato 1" << LoginError::Reason::DatabaseMissing << "ありません";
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
    QCOMPARE(OfficeServer::listWorkers(*m_admin), (QStringList{"SATO", "SUZUKI"}));
    QCOMPARE(loginOutcome(location(), "sato", "it's-sato 1"), std::nullopt);
    QCOMPARE(loginOutcome(location(), "Suzuki", "suzuki-pw"), std::nullopt);

    OfficeServer::addWorker(*m_admin, "tanaka", "first-pw");
    QVERIFY_THROWS_EXCEPTION(InputError, OfficeServer::addWorker(*m_admin, "tanaka", "again"));
    QVERIFY_THROWS_EXCEPTION(InputError, OfficeServer::addWorker(*m_admin, "x; DROP USER SATO", "pw"));
    OfficeServer::resetPassword(*m_admin, "tanaka", "second-pw");
    QCOMPARE(loginOutcome(location(), "tanaka", "first-pw"), LoginError::Reason::WrongLogin);
    QCOMPARE(loginOutcome(location(), "tanaka", "second-pw"), std::nullopt);
    OfficeServer::removeWorker(*m_admin, "tanaka");
    QCOMPARE(loginOutcome(location(), "tanaka", "second-pw"), LoginError::Reason::WrongLogin);
    QVERIFY_THROWS_EXCEPTION(InputError, OfficeServer::removeWorker(*m_admin, "tanaka"));
    QVERIFY_THROWS_EXCEPTION(InputError, OfficeServer::resetPassword(*m_admin, "outsider", "pw"));
    QCOMPARE(OfficeServer::listWorkers(*m_admin), (QStringList{"SATO", "SUZUKI"}));
}

void TestServer::workerRightsStopAtCaseTables_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("allowed");
    const QString alias = FirebirdServer::alias();
    QTest::newRow("write a household") << alias
                                       << "INSERT INTO SETAI (ID, SETAI_ID, SYOZOKU) VALUES "
                                          "(NEXT VALUE FOR SETAI_COUNTUP, 990001, 'テスト')"
                                       << true;
    QTest::newRow("read persons") << alias << "SELECT COUNT(*) FROM CAST_D" << true;
    QTest::newRow("drop table") << alias << "DROP TABLE KIKAN" << false;
    QTest::newRow("alter table") << alias << "ALTER TABLE SETAI ADD EXTRA INTEGER" << false;
    QTest::newRow("create table") << alias << "CREATE TABLE MINE (X INTEGER)" << false;
    QTest::newRow("create user") << alias << "CREATE USER INTRUDER PASSWORD 'x'" << false;
    QTest::newRow("grant the role") << alias << "GRANT HARUNIRE_WORKER TO USER OUTSIDER" << false;
    QTest::newRow("write the layout record") << alias << "DELETE FROM SCHEMA_VERSION" << false;
    QTest::newRow("read the security database") << "security.db"
                                                << "SELECT COUNT(*) FROM PLG$SRP" << false;
}

void TestServer::workerRightsStopAtCaseTables()
{
    QFETCH(QString, database);
    QFETCH(QString, sql);
    QFETCH(bool, allowed);
    Database worker;
    worker.setServer(DatabaseLocation::server(m_server->serverName(), database), "sato", "it's-sato 1",
                     database == FirebirdServer::alias() ? OfficeServer::workerRole() : QString());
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

QTEST_GUILESS_MAIN(TestServer)
#include "tst_server.moc"
