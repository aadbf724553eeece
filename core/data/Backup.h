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

} // namespace Backup
