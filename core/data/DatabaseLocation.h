#pragma once

#include <QString>

// Where the case database lives: the embedded file of the working folder (the default), or
// a database on a Firebird server named by harunire.ini. Only the data layer turns it into
// a connection; everything above asks isServer() at most.
class DatabaseLocation {
public:
    // The embedded file at the path.
    static DatabaseLocation file(const QString &path);
    // A database on a server: host or host/port, and an alias or a path on that server.
    static DatabaseLocation server(const QString &server, const QString &database, const QString &user = {});

    // The [database] section of the harunire.ini in force: the working folder's, else the
    // office-wide one. Without a file, or without a server in it, the embedded file
    // DB/HARUNIRE.FDB of the working folder. A file naming a server but no database is an
    // InputError.
    static DatabaseLocation fromIni(const QString &workingFolder,
                                    const QString &officeFile = QStringLiteral("/etc/harunire/harunire.ini"));

    bool isServer() const { return !m_server.isEmpty(); }
    QString serverName() const { return m_server; }
    QString database() const { return m_database; }
    // The login name proposed in the login dialog; may be empty.
    QString proposedUser() const { return m_user; }
    // What the client library attaches to: the file's path, or host/port:database.
    QString connectionString() const;
    // For messages: the file, or the database at the server.
    QString displayName() const;

private:
    QString m_server;
    QString m_database;
    QString m_user;
};
