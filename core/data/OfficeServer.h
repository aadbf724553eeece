#pragma once

#include "data/DatabaseLocation.h"

#include <QString>
#include <QStringList>

class Database;

// The administrator's side of a case database on a Firebird server: making it, its schema
// upgrade, and the workers' accounts. Every worker holds the one role that may read and
// write the case tables and nothing else: no DDL, no user management, no dropping.
namespace OfficeServer {

// The role a worker's login asks for; a login without it is refused.
inline QString workerRole() { return QStringLiteral("HARUNIRE_WORKER"); }

// Creates the database on the server (owned by the administrator), with the schema of
// db/schema.sql brought to the newest layout and the worker role's rights.
void createDatabase(const DatabaseLocation &location, const QString &adminUser, const QString &adminPassword);
// Runs the versioned schema upgrade; the Japanese notice of what it found, or "".
QString upgrade(Database &adminDb);
// Gives the worker role exactly the case tables and generators the layout has now.
void grantWorkerRights(Database &adminDb);

// A worker's name as Firebird stores it (upper case); InputError when it is not a plain
// name of letters, digits and underscores.
QString checkedName(const QString &name);
void addWorker(Database &adminDb, const QString &name, const QString &password);
void resetPassword(Database &adminDb, const QString &name, const QString &password);
void removeWorker(Database &adminDb, const QString &name);
QStringList listWorkers(Database &adminDb);

} // namespace OfficeServer
