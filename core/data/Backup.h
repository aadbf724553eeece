#pragma once

#include <QDate>
#include <QString>

// A daily copy of the case database, made by the database engine's own backup service (a
// consistent snapshot, even while the database is in use), in DB/backup/ beside it.
// Restoring one: README, "Backups".
namespace Backup {

struct Result {
    enum class Outcome { Made, AlreadyToday, Failed };
    Outcome outcome;
    QString file;    // the day's backup
    QString message; // why it failed
};

// The day's backup, when there is none yet: "HARUNIRE-yyyyMMdd.fbk", the owner's alone,
// and only the newest `keep` are kept. Never throws: a failure is the result's message.
Result daily(const QString &databaseFile, const QDate &today, int keep = 14);

} // namespace Backup
