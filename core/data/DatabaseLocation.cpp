/*
 * Builds database locations from a file path or from server, database and user parts, and reads
 * them from an ini file. The working folder's harunire.ini wins over the office file. A missing
 * file or an empty server falls back to DB/HARUNIRE.FDB under the working folder. connectionString
 * and displayName build the attach string and a message label, depending on whether a server is
 * set.
 */
#include "data/DatabaseLocation.h"

#include "Errors.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

DatabaseLocation DatabaseLocation::file(const QString &path)
{
    DatabaseLocation location;
    // The path is kept as given, untrimmed, and connectionString returns it unchanged.
    location.m_database = path;
    return location;
}

DatabaseLocation DatabaseLocation::server(const QString &server, const QString &database, const QString &user)
{
    DatabaseLocation location;
    // Because of trimming, a server of only spaces leaves m_server empty, and isServer() then
    // reports a file.
    location.m_server = server.trimmed();
    location.m_database = database.trimmed();
    location.m_user = user.trimmed();
    return location;
}

DatabaseLocation DatabaseLocation::fromIni(const QString &workingFolder, const QString &officeFile)
{
    const QString own = QDir(workingFolder).filePath(QStringLiteral("harunire.ini"));
    const QString embedded = QDir(workingFolder).filePath(QStringLiteral("DB/HARUNIRE.FDB"));
    QString chosen;
    // The office file is looked at only when the working folder has no harunire.ini of its own.
    if (QFileInfo(own).isFile())
        chosen = own;
    else if (!officeFile.isEmpty() && QFileInfo(officeFile).isFile())
        chosen = officeFile;
    if (chosen.isEmpty())
        return file(embedded);
    QSettings ini(chosen, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        throw InputError(QStringLiteral("%1 を読めません。").arg(chosen));
    ini.beginGroup(QStringLiteral("database"));
    const QString server = ini.value(QStringLiteral("server")).toString().trimmed();
    const QString database = ini.value(QStringLiteral("database")).toString().trimmed();
    const QString user = ini.value(QStringLiteral("user")).toString().trimmed();
    // A missing [database] section or server key selects the embedded file, even when database and
    // user are written.
    if (server.isEmpty())
        return file(embedded);
    if (database.isEmpty())
        throw InputError(QStringLiteral("%1 の [database] に server はありますが database がありません。"
                                        "サーバー上のデータベース名（別名またはパス）を書いてください。")
                             .arg(chosen));
    return DatabaseLocation::server(server, database, user);
}

// For example, server "db1/3050" with database "cases" gives "db1/3050:cases".
QString DatabaseLocation::connectionString() const { return isServer() ? m_server + u':' + m_database : m_database; }

QString DatabaseLocation::displayName() const
{
    return isServer() ? QStringLiteral("%1（サーバー %2）").arg(m_database, m_server) : m_database;
}
