/*
 * Carries out one office administrator's command on a case database held on a Firebird server. It
 * parses the arguments, takes the server and database from the options or the harunire.ini in
 * force, and only then asks for the administrator's login. create-database and backup work from
 * the location and login alone; every other command opens one Database connection and goes through
 * OfficeServer. Any MessageError thrown on the way is printed by main with exit status 1.
 */
#include "data/Backup.h"
#include "data/Database.h"
#include "data/DatabaseLocation.h"
#include "data/LoginError.h"
#include "data/OfficeServer.h"
#include "system/PrivateFiles.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

// harunire-admin [--server HOST[/PORT]] [--database NAME] COMMAND: the office
// administrator's commands for a case database on a Firebird server. The administrator's
// login comes from ISC_USER / ISC_PASSWORD, else from the terminal; a worker's new password
// from the terminal (twice) or, when standard input is no terminal, its first line. Never
// from the command line, where every user of the computer could read it.

namespace {

// Thrown as an InputError's message when there is no command, the command is unknown, or it has
// the wrong number of arguments.
const char *const Usage = "usage: harunire-admin [--server HOST[/PORT]] [--database NAME] COMMAND\n"
                          "commands: create-database | upgrade | add-worker NAME | reset-password NAME |\n"
                          "          remove-worker NAME | list-workers | backup DIR\n";

// Reads one line from standard input; at end of input it throws InputError instead of returning an
// empty string.
QString readLine(bool hidden)
{
    termios saved{};
    // Echo is touched only when tcgetattr succeeded, so `saved` always holds real settings to put
    // back.
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (hidden && terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH also throws away anything typed ahead that was not yet read, so it cannot
        // become the password.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    const bool got = bool(std::getline(std::cin, line));
    if (hidden && terminal) {
        // The settings are put back before a failed read throws. The newline stands in for the
        // Enter key, which was typed without echo.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
    if (!got)
        throw InputError(QStringLiteral("入力がありません。"));
    return QString::fromStdString(line);
}

QString prompt(const QString &question, bool hidden)
{
    // Prompts go to stderr so that stdout carries only results. The flush shows the question
    // before the read blocks.
    QTextStream(stderr) << question << Qt::flush;
    return readLine(hidden);
}

// A worker's new password: twice on a terminal, else one line.
QString newPassword(const QString &worker)
{
    // Piped input gets no prompt and no second entry: its first line is the password.
    if (!isatty(STDIN_FILENO))
        return readLine(false);
    const QString first = prompt(QStringLiteral("%1 の新しいパスワード: ").arg(worker), true);
    const QString second = prompt(QStringLiteral("もう一度: "), true);
    // Thrown before any OfficeServer call, so a mismatch leaves the server unchanged.
    if (first != second)
        throw InputError(QStringLiteral("二つのパスワードが違います。何も変えていません。"));
    return first;
}

int run(const QStringList &arguments)
{
    QTextStream out(stdout);
    QString server;
    QString database;
    QStringList rest;
    // An option needs a following value to be taken. A trailing "--server" with none lands in
    // `rest`, so "list-workers --server" gives two words and is rejected by the count check.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if ((a == QLatin1String("--server") || a == QLatin1String("--database")) && i + 1 < arguments.size())
            (a == QLatin1String("--server") ? server : database) = arguments.at(++i);
        else
            rest << a;
    }
    if (rest.isEmpty())
        throw InputError(QString::fromLatin1(Usage));
    const QString command = rest.takeFirst();
    // These commands take exactly one word (for backup, the target folder); the other known
    // commands take none.
    const bool takesName = command == QLatin1String("add-worker") || command == QLatin1String("reset-password") ||
                           command == QLatin1String("remove-worker") || command == QLatin1String("backup");
    const bool known = takesName || command == QLatin1String("create-database") ||
                       command == QLatin1String("upgrade") || command == QLatin1String("list-workers");
    if (!known || rest.size() != (takesName ? 1 : 0))
        throw InputError(QString::fromLatin1(Usage));

    // Each value not given as an option is filled from the ini only when it names a server. A
    // file-based ini leaves it empty, which is then an error.
    const DatabaseLocation inForce = DatabaseLocation::fromIni(QDir::currentPath());
    if (server.isEmpty())
        server = inForce.isServer() ? inForce.serverName() : QString();
    if (database.isEmpty())
        database = inForce.isServer() ? inForce.database() : QString();
    if (server.isEmpty() || database.isEmpty())
        throw InputError(QStringLiteral("サーバーとデータベースが決まりません。--server と --database を指定するか、"
                                        "harunire.ini の [database] に server と database を書いてください。"));
    const DatabaseLocation location = DatabaseLocation::server(server, database);

    // The login is asked for only once the arguments are known to be valid.
    QString adminUser = qEnvironmentVariable("ISC_USER");
    QString adminPassword = qEnvironmentVariable("ISC_PASSWORD");
    if (adminUser.isEmpty())
        adminUser = prompt(QStringLiteral("管理者のユーザー名: "), false).trimmed();
    if (adminPassword.isEmpty())
        adminPassword = prompt(QStringLiteral("%1 のパスワード: ").arg(adminUser), true);

    if (command == QLatin1String("create-database")) {
        OfficeServer::createDatabase(location, adminUser, adminPassword);
        out << "created " << location.connectionString() << '\n';
        return 0;
    }
    if (command == QLatin1String("backup")) {
        const Backup::Result backup = Backup::fromServer(
            {location.serverName(), location.database(), adminUser, adminPassword}, rest.first(), QDate::currentDate());
        // Any outcome other than Made is an error, and the message includes the file it was
        // writing.
        if (backup.outcome != Backup::Result::Outcome::Made)
            throw DbError(
                QStringLiteral("バックアップを作成できませんでした: %1\n%2").arg(backup.file, backup.message));
        out << backup.file << '\n';
        return 0;
    }
    // The remaining commands share this connection, made with the administrator's login.
    Database db;
    db.setServer(location, adminUser, adminPassword);
    if (command == QLatin1String("upgrade")) {
        // The upgrade notice goes to stderr, so stdout keeps only the confirmation line.
        const QString notice = OfficeServer::upgrade(db);
        if (!notice.isEmpty())
            QTextStream(stderr) << "harunire-admin: " << notice << '\n';
        out << "upgraded " << location.connectionString() << '\n';
    } else if (command == QLatin1String("list-workers")) {
        for (const QString &name : OfficeServer::listWorkers(db))
            out << name << '\n';
    } else if (command == QLatin1String("remove-worker")) {
        OfficeServer::removeWorker(db, rest.first());
    } else {
        // The name is passed through checkedName before the password is asked, so add-worker and
        // reset-password check it first.
        const QString name = OfficeServer::checkedName(rest.first());
        const QString password = newPassword(name);
        if (command == QLatin1String("add-worker"))
            OfficeServer::addWorker(db, name, password);
        else
            OfficeServer::resetPassword(db, name, password);
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Called first, before anything in the process can create a file.
    PrivateFiles::restrictNewFiles();
    QCoreApplication app(argc, argv);
    int result = 0;
    try {
        result = run(app.arguments());
    } catch (const MessageError &e) {
        QTextStream(stderr) << "harunire-admin: " << e.message() << '\n';
        result = 1;
    }
    // The exit status is whatever shutDownDatabaseEngine returns for `result`.
    return shutDownDatabaseEngine(result);
}
