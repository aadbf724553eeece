#include "data/Backup.h"

#include "data/Database.h"
#include "data/EngineStatus.h"
#include "system/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <ibase.h>

#include <vector>

namespace Backup {

namespace {

void appendString(std::vector<char> &block, char tag, const QByteArray &value, bool wideLength)
{
    block.push_back(tag);
    block.push_back(char(value.size() & 0xFF));
    if (wideLength)
        block.push_back(char((value.size() >> 8) & 0xFF));
    block.insert(block.end(), value.cbegin(), value.cend());
}

// The engine's backup service, run to its end: the database as one consistent snapshot
// in gbak's format.
void runBackupService(const QString &database, const QString &target)
{
    std::vector<char> attach{char(isc_spb_version), char(isc_spb_current_version)};
    appendString(attach, char(isc_spb_user_name), DatabaseLogin::user().toUtf8(), false);
    appendString(attach, char(isc_spb_password), DatabaseLogin::password().toUtf8(), false);
    ISC_STATUS_ARRAY status{};
    isc_svc_handle service = 0;
    char manager[] = "service_mgr";
    if (isc_service_attach(status, 0, manager, &service, short(attach.size()), attach.data()))
        throw DbError(engineMessage(status));

    std::vector<char> request{char(isc_action_svc_backup)};
    appendString(request, char(isc_spb_dbname), QFile::encodeName(database), true);
    appendString(request, char(isc_spb_bkp_file), QFile::encodeName(target), true);
    const bool started = !isc_service_start(status, &service, nullptr, short(request.size()), request.data());
    QString failure = started ? QString() : engineMessage(status);
    // Asking for its output lines waits for the service; an empty line means it is done.
    char items[] = {char(isc_info_svc_line)};
    char answer[4096];
    while (started) {
        if (isc_service_query(status, &service, nullptr, 0, nullptr, sizeof items, items, sizeof answer, answer)) {
            failure = engineMessage(status);
            break;
        }
        if (answer[0] != isc_info_svc_line || isc_vax_integer(answer + 1, 2) == 0)
            break;
    }
    isc_service_detach(status, &service);
    if (!failure.isEmpty())
        throw DbError(failure);
}

} // namespace

Result daily(const QString &databaseFile, const QDate &today, int keep)
{
    const QDir folder(QFileInfo(databaseFile).absolutePath() + QStringLiteral("/backup"));
    const QString file =
        folder.filePath(QStringLiteral("HARUNIRE-%1.fbk").arg(today.toString(QStringLiteral("yyyyMMdd"))));
    if (QFileInfo::exists(file))
        return {Result::Outcome::AlreadyToday, file, {}};
    try {
        if (!QFileInfo::exists(databaseFile))
            throw DbError(QStringLiteral("データベースファイルがありません。"));
        if (!PrivateFiles::makeFolder(folder.path()))
            throw DbError(QStringLiteral("フォルダ %1 を作れません。").arg(folder.path()));
        // Written under another name and renamed when whole: a half-made backup never
        // passes for the day's.
        const QString part = file + QStringLiteral(".part");
        QFile::remove(part);
        runBackupService(QFileInfo(databaseFile).absoluteFilePath(), part);
        PrivateFiles::makeOwnerOnly(part);
        if (!QFile::rename(part, file)) {
            QFile::remove(part);
            throw DbError(QStringLiteral("%1 を書けません。").arg(file));
        }
    } catch (const MessageError &e) {
        return {Result::Outcome::Failed, file, e.message()};
    }
    QStringList backups = folder.entryList({QStringLiteral("HARUNIRE-*.fbk")}, QDir::Files, QDir::Name);
    while (backups.size() > keep)
        QFile::remove(folder.filePath(backups.takeFirst()));
    return {Result::Outcome::Made, file, {}};
}

} // namespace Backup
