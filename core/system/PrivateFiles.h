#pragma once

#include <QString>

// Case files hold the records of vulnerable families, and the embedded engine checks no
// password: file permissions are their only protection on a shared computer. Everything
// Harunire creates is its owner's alone.
namespace PrivateFiles {

// Everything the process creates from now on (pictures, reports, print files, backup
// parts, the engine's own files) is made for its owner alone, whatever the desktop's mask
// would allow. Called first thing by every program.
void restrictNewFiles();

// chmod 0600.
bool makeOwnerOnly(const QString &path);
// A file of this user's that group or others may read or write is made 0600; true when it
// was changed.
bool tighten(const QString &path);
// Makes the folder (and missing parents) with 0700; true when it exists afterwards.
bool makeFolder(const QString &path);

// Gives the database engine lock and temporary folders of this user's own, before the
// engine starts (it reads them from the environment). Its default, a "firebird" folder in
// the system's temporary folder, is created 0770 by whoever runs first and then locks every
// other user out of every database. Does nothing when they are set already.
void prepareEngineFolders();

} // namespace PrivateFiles
