#pragma once

#include <QDate>
#include <QString>

#include <functional>

// A daily copy of the case database, made by the database engine's own backup service (a
// consistent snapshot, even while the database is in use), in DB/backup/ beside it.
// Restoring one: README, "Backups".
namespace Backup {

// How many days' backups are kept.
constexpr int KeptDays = 14;

struct Result {
    enum class Outcome { Made, AlreadyToday, Failed, Abandoned };
    Outcome outcome;
    QString file;    // the day's backup
    QString message; // why it failed, or what was wrong with the day's file
};

// Asked again and again while a backup runs; true stops it, and nothing of it is kept.
using Abandoned = std::function<bool()>;

// The day's backup, when there is none yet: "HARUNIRE-yyyyMMdd.fbk", the owner's alone.
// An empty file under that name is no backup and is made anew (the result tells of it);
// anything else in its way is a failure. Only the newest KeptDays are kept. Never throws:
// a failure is the result's message.
Result daily(const QString &databaseFile, const QDate &today, const Abandoned &abandoned = {});

// The day's backup made afresh, replacing the one of the day's start: for work done since.
Result replaceToday(const QString &databaseFile, const QDate &today, const Abandoned &abandoned = {});

// A database on a Firebird server and the administrator's login for its service manager.
struct ServerSource {
    QString server;   // host or host/port
    QString database; // alias or path on the server
    QString user;
    QString password;
};

// The server's database, as one consistent snapshot taken by the server's own backup service
// and carried over the connection into `folder` (on the server, where the server's scheduler
// runs it): the day's file made afresh, under the same names and pruning as daily().
Result fromServer(const ServerSource &source, const QString &folder, const QDate &today);

} // namespace Backup
