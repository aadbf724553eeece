#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A Firebird 3 server of the test's own (the `firebird` program of firebird3.0-server) on a
// free port of 127.0.0.1: its own configuration folder (FIREBIRD), security database with a
// known SYSDBA password, lock folder and databases. It never touches the machine's Firebird
// service, and is stopped by its process id when the fixture ends, a failed test included.
class FirebirdServer {
public:
    enum class WireCrypt { Required, Disabled };
    explicit FirebirdServer(WireCrypt wireCrypt = WireCrypt::Required);
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer &) = delete;
    FirebirdServer &operator=(const FirebirdServer &) = delete;

    // False, with why in error(), when the server could not be made or did not start.
    bool isRunning() const { return m_pid > 0; }
    QString error() const { return m_error; }

    static QString sysdbaPassword() { return QStringLiteral("fixture-sysdba-1"); }
    int port() const { return m_port; }
    // host/port, as harunire.ini's server takes it.
    QString serverName() const { return QStringLiteral("127.0.0.1/%1").arg(m_port); }
    // The alias of the case database in databases.conf, and the file it stands for.
    static QString alias() { return QStringLiteral("harunire"); }
    QString databaseFile() const { return m_dir.path() + QStringLiteral("/data/harunire.fdb"); }
    QString folder() const { return m_dir.path(); }
    // The server's own configuration folder: what FIREBIRD names for the server.
    QString configFolder() const { return m_dir.path() + QStringLiteral("/root"); }

    // Runs SQL through isql against a database on this server as SYSDBA; the output.
    QString isql(const QString &database, const QString &sql, bool *ok = nullptr) const;

    // Starts the server again after stop() or kill().
    bool start();
    // SIGTERM, then SIGKILL when it lingers.
    void stop();
    // SIGKILL at once: the server gone without a word.
    void kill();

private:
    bool prepare(WireCrypt wireCrypt);
    QStringList serverEnvironment() const;

    QTemporaryDir m_dir;
    int m_port = 0;
    qint64 m_pid = 0;
    QString m_error;
};
