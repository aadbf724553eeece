/*
 * Keeps what the process creates its owner's alone: a process-wide mask, chmods for files made
 * before, folders made 0700 parents first, and engine folders set through the environment.
 */
#include "system/PrivateFiles.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFiles {

// Mask 077 clears the group and other bits, so a file created 0666 comes out 0600.
void restrictNewFiles() { ::umask(077); }

bool makeOwnerOnly(const QString &path) { return ::chmod(QFile::encodeName(path).constData(), 0600) == 0; }

bool tighten(const QString &path)
{
    struct stat info = {};
    // False when stat fails, another user owns the file, or no group or other bit is set, so an
    // already private file gives false.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || info.st_uid != ::getuid() ||
        (info.st_mode & 077) == 0)
        return false;
    return makeOwnerOnly(path);
}

bool makeFolder(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (QFileInfo(absolute).isDir())
        return true;
    const QString parent = QFileInfo(absolute).absolutePath();
    // Parents are made first; the recursion ends at the root, whose parent path is itself.
    if (parent != absolute && !makeFolder(parent))
        return false;
    return ::mkdir(QFile::encodeName(absolute).constData(), 0700) == 0 || QFileInfo(absolute).isDir();
}

void prepareEngineFolders()
{
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK") && qEnvironmentVariableIsSet("FIREBIRD_TMP"))
        return;
    // The desktop's per-user runtime folder when there is one, else a folder of this
    // user's own in the temporary folder.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString base = !runtime.isEmpty() && QFileInfo(runtime).isDir() && QFileInfo(runtime).isWritable()
                             ? runtime + QStringLiteral("/harunire-firebird")
                             : QDir::tempPath() + QStringLiteral("/harunire-firebird-%1").arg(::getuid());
    struct stat info = {};
    const QByteArray encoded = QFile::encodeName(base);
    // An existing base is accepted only as this user's own folder, not a symbolic link, and is
    // then narrowed to 0700.
    if (::mkdir(encoded.constData(), 0700) != 0 &&
        (::lstat(encoded.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()))
        return; // someone else's, or not a folder: leave the engine's own choice
    ::chmod(encoded.constData(), 0700);
    if (!qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", encoded);
    if (!qEnvironmentVariableIsSet("FIREBIRD_TMP"))
        qputenv("FIREBIRD_TMP", encoded);
}

} // namespace PrivateFiles
