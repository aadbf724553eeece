/*
 * Runs a private Firebird server for tests inside a temporary folder. The constructor calls
 * prepare and then start. prepare picks a free port, makes the root, lock and data folders, links
 * the package files into root, writes firebird.conf and databases.conf, and creates the security
 * database through isql with the same environment the server gets. start launches the detached
 * server and polls its port. stop and kill end it by m_pid, which every method shares, while
 * m_error keeps the reason for the last failure.
 */
#include "FirebirdServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>

namespace {

const QString PackageFolder = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
const QString ServerProgram = QStringLiteral("/usr/sbin/firebird");
const QString Isql = QStringLiteral("/usr/bin/isql-fb");

// Listening on port 0 makes the system choose a free port, which is read back and released when
// the probe goes out of scope. A result of 0 means failure, and prepare treats it that way.
int freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// Truncates any existing file, and succeeds only when the whole UTF-8 encoding has been written.
bool writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) == text.toUtf8().size();
}

} // namespace

FirebirdServer::FirebirdServer(WireCrypt wireCrypt)
{
    // On failure m_pid stays 0, so isRunning() is false and error() holds the reason.
    if (!prepare(wireCrypt))
        return;
    start();
}

// stop() does nothing when m_pid is not positive, so a server that never started is harmless here.
FirebirdServer::~FirebirdServer() { stop(); }

bool FirebirdServer::prepare(WireCrypt wireCrypt)
{
    if (!QFile::exists(ServerProgram)) {
        m_error = QStringLiteral("%1 is missing: run scripts/install-deps.sh").arg(ServerProgram);
        return false;
    }
    // A port of 0 also makes start() refuse to run, even if it is called later by hand.
    m_port = freePort();
    const QDir dir(m_dir.path());
    if (!m_port || !dir.mkpath(QStringLiteral("root")) || !dir.mkpath(QStringLiteral("lock")) ||
        !dir.mkpath(QStringLiteral("data"))) {
        m_error = QStringLiteral("cannot prepare %1").arg(m_dir.path());
        return false;
    }
    const QString root = configFolder();
    for (const char *part : {"plugins", "intl", "lib", "firebird.msg"})
        QFile::link(PackageFolder + u'/' + QLatin1String(part), root + u'/' + QLatin1String(part));
    QFile::copy(PackageFolder + QStringLiteral("/plugins.conf"), root + QStringLiteral("/plugins.conf"));
    const QString security = m_dir.path() + QStringLiteral("/data/security3.fdb");
    // With port 40123 and Required, firebird.conf gets "RemoteServicePort = 40123" and "WireCrypt
    // = Required". databases.conf maps security.db and the alias harunire to their files under
    // data.
    const bool written =
        writeFile(root + QStringLiteral("/firebird.conf"),
                  QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\n"
                                 "WireCrypt = %2\nAuthServer = Srp\nAuthClient = Srp\nUserManager = Srp\n"
                                 "SecurityDatabase = %3\nServerMode = Super\n")
                      .arg(m_port)
                      .arg(wireCrypt == WireCrypt::Required ? QStringLiteral("Required") : QStringLiteral("Disabled"),
                           security)) &&
        writeFile(root + QStringLiteral("/databases.conf"),
                  QStringLiteral("security.db = %1\n%2 = %3\n").arg(security, alias(), databaseFile()));
    if (!written) {
        m_error = QStringLiteral("cannot write the configuration in %1").arg(root);
        return false;
    }
    // The security database is made through the embedded engine, with this configuration.
    QProcess isql;
    // Each entry is split at its first '='. So "FIREBIRD_LOCK=/x/lock" gives the key
    // FIREBIRD_LOCK, and "ISC_USER=" sets ISC_USER to an empty value.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &entry : serverEnvironment())
        env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    isql.setProcessEnvironment(env);
    // No database is named on the command line, because the SQL written next creates it.
    isql.start(Isql, {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA")});
    isql.write(QStringLiteral("CREATE DATABASE '%1'; CREATE USER SYSDBA PASSWORD '%2'; COMMIT; QUIT;\n")
                   .arg(security, sysdbaPassword())
                   .toUtf8());
    // Closing stdin ends isql's input, so it can finish after QUIT.
    isql.closeWriteChannel();
    // Success needs all three: isql ending within 30 seconds, exit code 0, and the database file
    // existing afterwards.
    if (!isql.waitForFinished(30000) || isql.exitCode() != 0 || !QFile::exists(security)) {
        m_error = QStringLiteral("cannot make the security database: %1")
                      .arg(QString::fromLocal8Bit(isql.readAllStandardError()));
        return false;
    }
    return true;
}

QStringList FirebirdServer::serverEnvironment() const
{
    const QString lock = m_dir.path() + QStringLiteral("/lock");
    // ISC_USER and ISC_PASSWORD are set empty so that values inherited from the caller's
    // environment do not apply.
    return {QStringLiteral("FIREBIRD=") + configFolder(), QStringLiteral("FIREBIRD_LOCK=") + lock,
            QStringLiteral("FIREBIRD_TMP=") + lock, QStringLiteral("ISC_USER="), QStringLiteral("ISC_PASSWORD=")};
}

bool FirebirdServer::start()
{
    // Returns true when the server is already running, and false without trying when prepare found
    // no port.
    if (m_pid > 0 || !m_port)
        return m_pid > 0;
    QProcess server;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &entry : serverEnvironment())
        env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    server.setProcessEnvironment(env);
    server.setProgram(ServerProgram);
    server.setStandardOutputFile(m_dir.path() + QStringLiteral("/server.log"), QIODevice::Append);
    server.setStandardErrorFile(m_dir.path() + QStringLiteral("/server.log"), QIODevice::Append);
    // startDetached stores the process id in m_pid. The server outlives this QProcess object.
    if (!server.startDetached(&m_pid)) {
        m_error = QStringLiteral("cannot start %1").arg(ServerProgram);
        m_pid = 0;
        return false;
    }
    // Ready once it listens.
    const QDeadlineTimer deadline(15000);
    // Each attempt waits up to 200 ms to connect, then sleeps 50 ms, all within 15 seconds.
    while (!deadline.hasExpired()) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(m_port));
        if (probe.waitForConnected(200)) {
            probe.disconnectFromHost();
            return true;
        }
        // Signal 0 only tests whether the process exists. A nonzero result means the server has
        // exited, so waiting longer is pointless.
        if (::kill(pid_t(m_pid), 0) != 0)
            break;
        QThread::msleep(50);
    }
    m_error = QStringLiteral("the server did not listen on port %1").arg(m_port);
    // Ends a server that started but never listened, and resets m_pid.
    kill();
    return false;
}

void FirebirdServer::stop()
{
    if (m_pid <= 0)
        return;
    ::kill(pid_t(m_pid), SIGTERM);
    // It may take its time over a clean shutdown; the test's databases need none.
    const QDeadlineTimer deadline(2000);
    // Waits up to 2 seconds, in 20 ms steps, for the process to exit before kill() takes over.
    while (!deadline.hasExpired() && ::kill(pid_t(m_pid), 0) == 0)
        QThread::msleep(20);
    kill();
}

void FirebirdServer::kill()
{
    if (m_pid <= 0)
        return;
    ::kill(pid_t(m_pid), SIGKILL);
    // startDetached's child is reparented, yet it may still be ours to reap.
    const QDeadlineTimer deadline(5000);
    // A zombie still answers signal 0. Reaping it with waitpid lets the loop end early instead of
    // running to the deadline.
    while (!deadline.hasExpired() && ::kill(pid_t(m_pid), 0) == 0) {
        ::waitpid(pid_t(m_pid), nullptr, WNOHANG);
        QThread::msleep(20);
    }
    // With m_pid reset, isRunning() is false and start() may launch a new server.
    m_pid = 0;
}

QString FirebirdServer::isql(const QString &database, const QString &sql, bool *ok) const
{
    QProcess isql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("ISC_USER"));
    env.remove(QStringLiteral("ISC_PASSWORD"));
    isql.setProcessEnvironment(env);
    // Error messages land in the returned output, where the "Statement failed" check can see them.
    isql.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                          QStringLiteral("-password"), sysdbaPassword()};
    if (!database.isEmpty())
        arguments << serverName() + u':' + database;
    isql.start(Isql, arguments);
    // QUIT is appended so that isql exits after the given SQL.
    isql.write(sql.toUtf8() + "\nQUIT;\n");
    isql.closeWriteChannel();
    const bool finished = isql.waitForFinished(30000);
    const QString output = QString::fromUtf8(isql.readAll());
    // The output is returned either way; ok only reports finishing, exit code 0 and no failed
    // statement.
    if (ok)
        *ok = finished && isql.exitCode() == 0 && !output.contains(QLatin1String("Statement failed"));
    return output;
}
