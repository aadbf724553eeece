#include "data/Backup.h"

#include "data/Database.h"
#include "data/EngineStatus.h"
#include "system/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <ibase.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace Backup {

namespace {

QString backupName(const QDate &day)
{
    return QStringLiteral("HARUNIRE-%1.fbk").arg(day.toString(QStringLiteral("yyyyMMdd")));
}

// The day a name of ours stands for; invalid for any other name (a copy someone made by
// hand, "HARUNIRE-20240401-before-move.fbk", is theirs to keep).
QDate dayOfBackup(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^HARUNIRE-(\\d{8})\\.fbk$"));
    const QRegularExpressionMatch match = pattern.match(name);
    return match.hasMatch() ? QDate::fromString(match.captured(1), QStringLiteral("yyyyMMdd")) : QDate();
}

// What an earlier run left half-written when the program ended in the middle of it.
void removeLeftoverParts(const QDir &folder)
{
    static const QRegularExpression pattern(QStringLiteral("^HARUNIRE-\\d{8}\\.fbk\\.part$"));
    for (const QString &name : folder.entryList({QStringLiteral("HARUNIRE-*.fbk.part")}, QDir::Files))
        if (pattern.match(name).hasMatch())
            QFile::remove(folder.filePath(name));
}

// Keeps today's backup and the newest days before it, KeptDays in all. A day after today
// comes from a clock that once ran ahead: such a file is left alone and counts for nothing,
// or it would push out the backups that matter.
void prune(const QDir &folder, const QDate &today)
{
    std::vector<std::pair<QDate, QString>> older;
    for (const QString &name : folder.entryList({QStringLiteral("HARUNIRE-*.fbk")}, QDir::Files)) {
        const QDate day = dayOfBackup(name);
        if (day.isValid() && day < today)
            older.emplace_back(day, name);
    }
    std::sort(older.begin(), older.end());
    for (std::size_t i = 0; i + (KeptDays - 1) < older.size(); ++i)
        QFile::remove(folder.filePath(older[i].second));
}

void appendString(std::vector<char> &block, char tag, const QByteArray &value, bool wideLength)
{
    block.push_back(tag);
    block.push_back(char(value.size() & 0xFF));
    if (wideLength)
        block.push_back(char((value.size() >> 8) & 0xFF));
    block.insert(block.end(), value.cbegin(), value.cend());
}

// A service attachment of its own for each backup: a backup on another thread never
// shares one.
class ServiceAttachment {
public:
    // The embedded engine's, or the server's with the given login.
    explicit ServiceAttachment(const ServerSource *server = nullptr)
    {
        std::vector<char> attach{char(isc_spb_version), char(isc_spb_current_version)};
        appendString(attach, char(isc_spb_user_name), (server ? server->user : DatabaseLogin::user()).toUtf8(), false);
        appendString(attach, char(isc_spb_password), (server ? server->password : DatabaseLogin::password()).toUtf8(),
                     false);
        ISC_STATUS_ARRAY status{};
        QByteArray manager = "service_mgr";
        if (server)
            manager.prepend(server->server.toUtf8() + ':');
        if (isc_service_attach(status, 0, manager.data(), &m_handle, short(attach.size()), attach.data()))
            throw DbError(engineMessage(status));
    }
    // Detaching from a backup still running leaves the engine to finish it without us.
    ~ServiceAttachment()
    {
        ISC_STATUS_ARRAY status{};
        isc_service_detach(status, &m_handle);
    }
    ServiceAttachment(const ServiceAttachment &) = delete;
    ServiceAttachment &operator=(const ServiceAttachment &) = delete;
    isc_svc_handle *handle() { return &m_handle; }

private:
    isc_svc_handle m_handle = 0;
};

// The engine's backup service, its output (the database as one consistent snapshot in
// gbak's format) streamed into `out` piece by piece. The engine itself writes no file:
// given up half-way, the backup leaves nothing but `out`, which is ours to remove.
// False when abandoned.
bool streamBackup(const QString &database, QFile &out, const Abandoned &abandoned, const ServerSource *server = nullptr)
{
    ServiceAttachment service(server);
    std::vector<char> request{char(isc_action_svc_backup)};
    appendString(request, char(isc_spb_dbname), QFile::encodeName(database), true);
    appendString(request, char(isc_spb_bkp_file), QByteArrayLiteral("stdout"), true);
    ISC_STATUS_ARRAY status{};
    if (isc_service_start(status, service.handle(), nullptr, short(request.size()), request.data()))
        throw DbError(engineMessage(status));

    // Each answer waits at most a second for data, so that a request to stop is heard soon.
    char send[] = {char(isc_info_svc_timeout), 4, 0, 1, 0, 0, 0};
    char items[] = {char(isc_info_svc_to_eof)};
    std::vector<char> answer(32000);
    for (;;) {
        if (abandoned && abandoned())
            return false;
        if (isc_service_query(status, service.handle(), nullptr, short(sizeof send), send, short(sizeof items), items,
                              short(answer.size()), answer.data()))
            throw DbError(engineMessage(status));
        // Done when an answer brings no data and no word of more to come.
        bool goesOn = false;
        const char *p = answer.data();
        const char *const end = p + answer.size();
        while (p < end && *p != char(isc_info_end)) {
            switch (*p++) {
            case char(isc_info_svc_to_eof): {
                const auto length = qint64(isc_vax_integer(p, 2));
                p += 2;
                if (length > 0) {
                    if (p + length > end || out.write(p, length) != length)
                        throw DbError(QStringLiteral("%1 を書けません。%2").arg(out.fileName(), out.errorString()));
                    goesOn = true;
                }
                p += length;
                break;
            }
            case char(isc_info_truncated):
            case char(isc_info_svc_timeout):
            case char(isc_info_data_not_ready):
                goesOn = true;
                break;
            default:
                throw DbError(QStringLiteral("バックアップサービスの応答を読めません。"));
            }
        }
        if (!goesOn)
            return true;
    }
}

Result make(const QString &databaseFile, const QDate &today, bool replace, const Abandoned &abandoned,
            const ServerSource *server = nullptr, const QString &serverFolder = {})
{
    const QDir folder(server ? serverFolder : QFileInfo(databaseFile).absolutePath() + QStringLiteral("/backup"));
    const QString file = folder.filePath(backupName(today));
    const QFileInfo existing(file);
    const bool whole = existing.isFile() && existing.size() > 0;
    if (whole && !replace)
        return {Result::Outcome::AlreadyToday, file, {}};
    QString notice;
    try {
        if (!server && !QFileInfo::exists(databaseFile))
            throw DbError(QStringLiteral("データベースファイルがありません。"));
        if (!PrivateFiles::makeFolder(folder.path()))
            throw DbError(QStringLiteral("フォルダ %1 を作れません。").arg(folder.path()));
        removeLeftoverParts(folder);
        if (existing.exists() && !whole) {
            if (!existing.isFile())
                throw DbError(QStringLiteral("%1 はバックアップのファイルではないため、今日のバックアップを置けません。"
                                             "取り除いてください。")
                                  .arg(file));
            notice = QStringLiteral("%1 は空で、バックアップになっていませんでした。作り直しました。").arg(file);
        }
        // Written under another name and renamed when whole: a half-made backup never
        // passes for the day's.
        QFile part(file + QStringLiteral(".part"));
        if (!part.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw DbError(QStringLiteral("%1 を書けません。%2").arg(part.fileName(), part.errorString()));
        try {
            if (!streamBackup(server ? server->database : QFileInfo(databaseFile).absoluteFilePath(), part, abandoned,
                              server)) {
                part.close();
                part.remove();
                return {Result::Outcome::Abandoned, file, {}};
            }
            // On the disk before it takes the day's name: after a power cut the name never
            // stands for an empty file.
            if (!part.flush() || ::fsync(part.handle()) != 0)
                throw DbError(QStringLiteral("%1 を書けません。").arg(part.fileName()));
            part.close();
            if (::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(file).constData()) != 0)
                throw DbError(QStringLiteral("%1 を書けません。").arg(file));
        } catch (...) {
            part.close();
            part.remove();
            throw;
        }
    } catch (const MessageError &e) {
        return {Result::Outcome::Failed, file, e.message()};
    }
    prune(folder, today);
    return {Result::Outcome::Made, file, notice};
}

} // namespace

Result daily(const QString &databaseFile, const QDate &today, const Abandoned &abandoned)
{
    return make(databaseFile, today, false, abandoned);
}

Result replaceToday(const QString &databaseFile, const QDate &today, const Abandoned &abandoned)
{
    return make(databaseFile, today, true, abandoned);
}

Result fromServer(const ServerSource &source, const QString &folder, const QDate &today)
{
    return make(QString(), today, true, {}, &source, QFileInfo(folder).absoluteFilePath());
}

} // namespace Backup
