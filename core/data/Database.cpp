#include "data/Database.h"
#include "Characters.h"
#include "data/LoginError.h"
#include "data/PendingAttach.h"
#include "data/SchemaUpgrade.h"
#include "system/PrivateFiles.h"
#include "system/ShutdownSignals.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <ibase.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

// How long an attach may take before the person is told why nothing opens.
constexpr std::chrono::milliseconds AttachWait{5000};

Record::Columns columnsOf(const QSqlQuery &query)
{
    const QSqlRecord record = query.record();
    auto columns = std::make_shared<std::vector<QByteArray>>();
    for (int i = 0; i < record.count(); ++i)
        columns->push_back(record.fieldName(i).toUpper().toLatin1());
    return columns;
}

QVariantList valuesOf(const QSqlQuery &query, int count)
{
    QVariantList values;
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values << query.value(i);
    return values;
}

// What the person can make of an engine failure, in Japanese, with the engine's own words
// on a second line for whoever helps them.
QString describe(const QSqlError &error)
{
    QString engine = error.databaseText().trimmed();
    if (engine.isEmpty())
        engine = error.text().trimmed();
    const QString lower = engine.toLower();
    const auto mentions = [&](std::initializer_list<const char *> phrases) {
        for (const char *phrase : phrases)
            if (lower.contains(QLatin1String(phrase)))
                return true;
        return false;
    };
    QString meaning;
    if (mentions({"no space left", "disk full", "error while trying to write", "write error"}))
        meaning =
            QStringLiteral("ディスクの空きが足りないため保存できませんでした。空きを作ってからやり直してください。");
    else if (mentions({"permission denied", "access denied", "operating system directive access"}))
        meaning = QStringLiteral(
            "データベースファイルを読み書きする権限がありません。ファイルの持ち主と権限を確かめてください。");
    else if (mentions({"already opened", "incompatible with current", "lock time-out", "object in use",
                       "database is in use", "shutdown"}))
        meaning =
            QStringLiteral("データベースは別の Harunire などが使用中です。そちらを終了してからやり直してください。");
    else if (mentions({"not a valid database", "unsupported on-disk structure", "file size is less than expected",
                       "database file appears corrupt", "wrong page type", "checksum error", "i/o error"}))
        meaning = QStringLiteral("データベースファイルが壊れているか、Harunire のデータベースではありません。"
                                 "DB/backup のバックアップから戻してください（README を参照）。");
    else if (mentions({"string right truncation", "string truncation"}))
        meaning = QStringLiteral("文字数が項目に入りきらないため保存しませんでした。");
    else if (mentions({"numeric value is out of range", "numeric overflow", "arithmetic exception"}))
        meaning = QStringLiteral("値が項目に保存できる範囲を超えるため保存しませんでした。");
    else if (mentions({"violation of primary or unique key"}))
        meaning = QStringLiteral("同じ番号のデータが既にあるため保存できませんでした。");
    else
        meaning = QStringLiteral("データベースの処理に失敗しました。");
    return engine.isEmpty() ? meaning : meaning + u'\n' + engine;
}

// The whole number a bound value stands for, when it is one.
std::optional<qint64> wholeNumber(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toLongLong();
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return qint64(std::min<quint64>(value.toULongLong(), quint64(std::numeric_limits<qint64>::max())));
    default:
        return std::nullopt;
    }
}

// The driver narrows a bound integer to its column's width without a word (40000 becomes
// -25536 in a SMALLINT), and cuts a bound text at its column's size in bytes (33 emoji
// become 32, a cut inside a character a "?"). The statement's own parameter description
// tells the sizes, so a value that does not fit is refused before anything is written.
// Only a statement with a value beyond the narrowest column, or with a text, asks.
void checkParameterSizes(const QSqlQuery &query, const QVariantList &params)
{
    bool worthALook = false;
    for (const QVariant &param : params) {
        if (const auto v = wholeNumber(param); v && (*v < -32768 || *v > 32767))
            worthALook = true;
        if (param.typeId() == QMetaType::QString && !param.toString().isEmpty())
            worthALook = true;
    }
    if (!worthALook)
        return;
    const QVariant handle = query.result()->handle();
    if (query.driver()->dbmsType() != QSqlDriver::Interbase ||
        handle.metaType() != QMetaType::fromType<isc_stmt_handle>())
        return;
    isc_stmt_handle statement = *static_cast<const isc_stmt_handle *>(handle.constData());
    const auto count = short(params.size());
    std::unique_ptr<char[]> buffer(new char[XSQLDA_LENGTH(count)]());
    auto *description = reinterpret_cast<XSQLDA *>(buffer.get());
    description->version = SQLDA_VERSION1;
    description->sqln = count;
    ISC_STATUS_ARRAY status{};
    if (isc_dsql_describe_bind(status, &statement, SQLDA_VERSION1, description) != 0)
        return;
    for (int i = 0; i < std::min<int>(count, description->sqld); ++i) {
        const XSQLVAR &parameter = description->sqlvar[i];
        const int type = parameter.sqltype & ~1;
        if ((type == SQL_VARYING || type == SQL_TEXT) && params.at(i).typeId() == QMetaType::QString) {
            // Character set 4 is UTF8, up to four bytes a character; others one.
            const int limit = (parameter.sqlsubtype & 0xFF) == 4 ? parameter.sqllen / 4 : parameter.sqllen;
            const qsizetype length = Characters::count(params.at(i).toString());
            if (length > limit)
                throw InputError(
                    QStringLiteral("%1 文字の文字列はこの項目（%2 文字まで）に入りきらないため、保存しませんでした。")
                        .arg(length)
                        .arg(limit));
            continue;
        }
        const auto v = wholeNumber(params.at(i));
        if (!v || parameter.sqlscale != 0)
            continue;
        qint64 low = 0;
        qint64 high = 0;
        switch (parameter.sqltype & ~1) {
        case SQL_SHORT:
            low = std::numeric_limits<qint16>::min();
            high = std::numeric_limits<qint16>::max();
            break;
        case SQL_LONG:
            low = std::numeric_limits<qint32>::min();
            high = std::numeric_limits<qint32>::max();
            break;
        default:
            continue;
        }
        if (*v < low || *v > high)
            throw InputError(
                QStringLiteral("値 %1 はこの項目に保存できる範囲（%2 ～ %3）を超えているため、保存しませんでした。")
                    .arg(*v)
                    .arg(low)
                    .arg(high));
    }
}

// The engine's plan of a prepared statement, as isql's SET PLAN shows it.
QString planOf(const QSqlQuery &query)
{
    const QVariant handle = query.result()->handle();
    if (query.driver()->dbmsType() != QSqlDriver::Interbase ||
        handle.metaType() != QMetaType::fromType<isc_stmt_handle>())
        return {};
    isc_stmt_handle statement = *static_cast<const isc_stmt_handle *>(handle.constData());
    const char items[] = {isc_info_sql_get_plan};
    std::vector<char> answer(32000);
    ISC_STATUS_ARRAY status{};
    if (isc_dsql_sql_info(status, &statement, short(sizeof items), items, short(answer.size()), answer.data()) != 0 ||
        answer[0] != isc_info_sql_get_plan)
        return {};
    const auto length = short(isc_vax_integer(answer.data() + 1, 2));
    return QString::fromUtf8(answer.data() + 3, std::clamp<int>(length, 0, int(answer.size()) - 3)).trimmed();
}

} // namespace

QVariant Record::value(const char *column) const
{
    const QByteArrayView name(column);
    for (size_t i = 0; i < m_columns->size(); ++i)
        if ((*m_columns)[i] == name)
            return m_values.at(qsizetype(i));
    throw DbError(QStringLiteral("列 %1 がありません。").arg(QLatin1String(column)));
}

int Record::integer(const char *column) const
{
    const QVariant v = value(column);
    return v.isNull() ? 0 : v.toInt();
}

QString Record::text(const char *column) const
{
    const QVariant v = value(column);
    return v.isNull() ? QString() : v.toString();
}

QDate Record::date(const char *column) const
{
    const QVariant v = value(column);
    return v.isNull() ? QDate() : v.toDate();
}

bool Record::isNull(const char *column) const { return value(column).isNull(); }

int shutDownDatabaseEngine(int exitCode)
{
    if (PendingAttach::anyLeftWaiting()) {
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    fb_shutdown(10000, fb_shutrsn_app_stopped);
    return exitCode;
}

namespace {

// The client library sets its own SIGINT and SIGTERM handlers at the first attach. On a
// signal they start shutting the whole engine down on a thread of their own, whatever
// the program is doing: an attach or detach then runs on a dying engine and the process
// crashes, or hangs for good (spinning in the detach, or with the program's own shutdown
// waiting on the engine's), blocking the next start of the program too. A signal is the
// program's to answer: it closes in order and stops the engine itself
// (shutDownDatabaseEngine), so a shutdown the engine starts on a signal is refused here.
int refuseSignalShutdown(const int reason, const int, void *) { return reason == fb_shutrsn_signal ? 1 : 0; }

void keepEngineShutdownOurs()
{
    static const bool registered = [] {
        ISC_STATUS_ARRAY status{};
        return fb_shutdown_callback(status, refuseSignalShutdown, fb_shut_confirmation, nullptr) == 0;
    }();
    Q_UNUSED(registered);
}

} // namespace

Database::Database()
{
    // Before the first attach, which sets the engine's signal handlers.
    keepEngineShutdownOurs();
    // Before the engine first loads, which reads its folders once.
    PrivateFiles::prepareEngineFolders();
    // One named connection per data module; a counter keeps several modules (tests,
    // benchmarks) from sharing one by accident.
    static QAtomicInt counter;
    const int n = counter.fetchAndAddRelaxed(1);
    m_connectionName = n == 0 ? QStringLiteral("FDConnection1") : QStringLiteral("FDConnection1_%1").arg(n);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_connectionName);
    db.setUserName(DatabaseLogin::user());
    db.setPassword(DatabaseLogin::password());
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
}

Database::~Database()
{
    close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void Database::setFile(const QString &path, Opening opening)
{
    close();
    m_file = path;
    m_opening = opening;
    m_location = DatabaseLocation::file(path);
    m_role.clear();
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    db.setDatabaseName(path);
    db.setUserName(DatabaseLogin::user());
    db.setPassword(DatabaseLogin::password());
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
}

void Database::setServer(const DatabaseLocation &location, const QString &user, const QString &password,
                         const QString &role)
{
    close();
    m_location = location;
    m_connectedToServer = false;
    m_file = location.displayName();
    // The schema on a server is the administrator's to change (harunire-admin upgrade).
    m_opening = Opening::AsIs;
    m_role = role.toUpper();
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    db.setDatabaseName(location.connectionString());
    db.setUserName(user);
    db.setPassword(password);
    QString options = QStringLiteral("ISC_DPB_LC_CTYPE=UTF8");
    if (!m_role.isEmpty())
        options += QStringLiteral(";ISC_DPB_SQL_ROLE_NAME=") + m_role;
    db.setConnectOptions(options);
}

void Database::close()
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (db.isOpen())
        db.close();
}

QSqlDatabase Database::connection()
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (db.isOpen())
        return db;
    if (!db.isValid())
        throw DbError(QStringLiteral("Firebird のデータベースドライバ (QIBASE) がありません。"));
    if (m_location.isServer())
        return openOnServer(db);
    // The embedded engine would create nothing here, but it names a missing file only
    // vaguely; say plainly which file was looked for.
    if (!QFileInfo::exists(m_file))
        throw DbError(QStringLiteral("データベースファイルが見つかりません: %1").arg(m_file));
    {
        // The engine answers an attach in milliseconds, or at once that another program has
        // the file; it waits without end only while a stuck engine elsewhere holds its shared
        // locks. The program's own attach below then joins the one made here.
        PendingAttach pending(m_file);
        const bool answered = pending.answeredWithin(AttachWait, &ShutdownSignals::requested);
        // The engine has set its own handlers over ours at the start of that attach.
        ShutdownSignals::takeBackFromEngine();
        if (!answered)
            throw DbError(QStringLiteral("ケース記録のデータベースをほかのプログラムが使用中のため開けません。"
                                         "データベースが応答しません。\n"
                                         "ほかに動いている Harunire があれば終了してから、起動し直してください。"
                                         "それでも開けないときは、コンピューターを再起動してください。\n%1")
                              .arg(m_file));
        if (!db.open())
            throw DbError(QStringLiteral("データベースを開けません: %1\n%2").arg(m_file, describe(db.lastError())));
    }
    ShutdownSignals::takeBackFromEngine();
    if (m_opening == Opening::UpgradeSchema) {
        // Its statements find the connection open and come straight back here.
        m_upgrading = true;
        try {
            m_upgradeNotice = SchemaUpgrade(*this)
                                  .bringUpToDate([this] {
                                      if (m_upgradeAnnouncer)
                                          m_upgradeAnnouncer(QStringLiteral(
                                              "データベースを新しい形式に更新しています。しばらくお待ちください…"));
                                  })
                                  .notice();
        } catch (...) {
            m_upgrading = false;
            // Closed, the next statement tries again rather than work on an older layout.
            db.close();
            throw;
        }
        m_upgrading = false;
    }
    return db;
}

namespace {

// The login's failure as the person at the login dialog can act on it. Firebird 3 gives one
// error for an unknown user and a wrong password, so both read the same.
LoginError loginFailure(const QSqlError &error, const DatabaseLocation &location)
{
    QString engine = error.databaseText().trimmed();
    if (engine.isEmpty())
        engine = error.text().trimmed();
    const QString lower = engine.toLower();
    if (lower.contains(QLatin1String("user name and password are not defined")) ||
        lower.contains(QLatin1String("login")))
        return LoginError(LoginError::Reason::WrongLogin,
                          QStringLiteral("ユーザー名またはパスワードが違います。確かめてから入力し直してください。"
                                         "パスワードを忘れたときは、管理者にパスワードの再設定を頼んでください。"));
    if (lower.contains(QLatin1String("encrypt")))
        return LoginError(LoginError::Reason::EncryptionRefused,
                          QStringLiteral("サーバー %1 との通信を暗号化できないため、接続しませんでした。"
                                         "サーバーの firebird.conf に「WireCrypt = Required」を設定するよう、"
                                         "管理者に頼んでください。\n%2")
                              .arg(location.serverName(), engine));
    if (lower.contains(QLatin1String("unable to complete network request")) ||
        lower.contains(QLatin1String("failed to establish")) || lower.contains(QLatin1String("connection refused")) ||
        lower.contains(QLatin1String("connection shutdown")) || lower.contains(QLatin1String("connection lost")) ||
        lower.contains(QLatin1String("host")))
        return LoginError(LoginError::Reason::Unreachable,
                          QStringLiteral("データベースサーバー %1 に接続できません。ネットワークの接続と、"
                                         "サーバーが動いているかを確かめてから、もう一度ログインしてください。\n%2")
                              .arg(location.serverName(), engine));
    if (lower.contains(QLatin1String("i/o error")) || lower.contains(QLatin1String("no such file")) ||
        lower.contains(QLatin1String("not a valid database")) || lower.contains(QLatin1String("alias")))
        return LoginError(LoginError::Reason::DatabaseMissing,
                          QStringLiteral("サーバー %1 にデータベース「%2」がありません。harunire.ini の "
                                         "database の値を確かめるか、管理者に問い合わせてください。\n%3")
                              .arg(location.serverName(), location.database(), engine));
    return LoginError(LoginError::Reason::Unreachable,
                      QStringLiteral("データベースサーバー %1 に接続できません。管理者に問い合わせてください。\n%2")
                          .arg(location.serverName(), engine));
}

// A one-value answer read on the open connection itself, before anything else runs.
QString contextValue(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(sql) || !query.next())
        return {};
    const QString value = query.value(0).toString().trimmed();
    query.finish();
    return value;
}

} // namespace

void Database::open() { connection(); }

QSqlDatabase Database::openOnServer(QSqlDatabase db)
{
    if (!db.open()) {
        LoginError failed = loginFailure(db.lastError(), m_location);
        // Connecting again after the server went away: the login was right, the server is
        // not back yet.
        if (m_connectedToServer && failed.reason() == LoginError::Reason::Unreachable)
            throw LoginError(
                LoginError::Reason::ServerGone,
                QStringLiteral("データベースサーバー %1 との接続が切れたままです。保存済みの記録はサーバーに"
                               "残っています。サーバーが動いているか確かめてから、もう一度操作してください。")
                    .arg(m_location.serverName()));
        throw failed;
    }
    ShutdownSignals::takeBackFromEngine();
    // SRP keeps the password off the wire, but the case records are on it: a server that
    // does not encrypt is left before anything is read.
    const QString encrypted =
        contextValue(db, QStringLiteral("SELECT RDB$GET_CONTEXT('SYSTEM', 'WIRE_ENCRYPTED') FROM RDB$DATABASE"));
    if (encrypted != QLatin1String("TRUE")) {
        db.close();
        throw LoginError(LoginError::Reason::EncryptionRefused,
                         QStringLiteral("サーバー %1 との通信が暗号化されていないため、接続を切りました。"
                                        "ケース記録は読んでいません。サーバーの firebird.conf に"
                                        "「WireCrypt = Required」を設定するよう、管理者に頼んでください。")
                             .arg(m_location.serverName()));
    }
    // The engine attaches without a role it has not granted, saying nothing.
    if (!m_role.isEmpty() &&
        contextValue(db, QStringLiteral("SELECT CURRENT_ROLE FROM RDB$DATABASE")).toUpper() != m_role) {
        db.close();
        throw LoginError(LoginError::Reason::NotWorker,
                         QStringLiteral("このアカウントには Harunire の担当者の権限がありません。"
                                        "管理者に担当者としての登録（harunire-admin add-worker）を頼んでください。"));
    }
    m_connectedToServer = true;
    return db;
}

DbError Database::failure(const QSqlError &error)
{
    const QString engine = (error.databaseText() + u' ' + error.text()).toLower();
    const bool lost =
        m_location.isServer() &&
        (engine.contains(QLatin1String("connection shutdown")) || engine.contains(QLatin1String("connection lost")) ||
         engine.contains(QLatin1String("error writing data to the connection")) ||
         engine.contains(QLatin1String("error reading data from the connection")) ||
         engine.contains(QLatin1String("network request")) || engine.contains(QLatin1String("broken pipe")));
    if (!lost)
        return DbError(describe(error));
    // The server went away (killed, restarted, the network down): what was committed is
    // on it, what was not is lost with the connection. Closed here, the next statement
    // connects again with the same login.
    m_inTransaction = false;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (db.isOpen())
        db.close();
    return LoginError(
        LoginError::Reason::ServerGone,
        QStringLiteral("データベースサーバー %1 との接続が切れました。保存済みの記録はサーバーに残っています。"
                       "最後の操作は保存されていないことがあります。サーバーが動いているか確かめてから、"
                       "もう一度操作してください（自動で接続し直します）。")
            .arg(m_location.serverName()));
}

void Database::begin()
{
    QSqlDatabase db = connection();
    if (!db.transaction())
        throw failure(db.lastError());
    m_inTransaction = true;
    m_changedInTransaction = false;
}

void Database::commit()
{
    m_inTransaction = false;
    QSqlDatabase db = connection();
    if (!db.commit())
        throw failure(db.lastError());
    if (m_changedInTransaction)
        ++m_committedChanges;
}

void Database::rollback()
{
    m_inTransaction = false;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (db.isOpen())
        db.rollback();
}

QSqlQuery Database::run(const QString &sql, const QVariantList &params)
{
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw failure(query.lastError());
    if (m_recorder)
        m_recorder({sql, planOf(query), !params.isEmpty(), m_upgrading});
    checkParameterSizes(query, params);
    for (const QVariant &param : params)
        query.addBindValue(param);
    if (!query.exec())
        throw failure(query.lastError());
    // Outside a group the driver has committed a change already.
    if (!query.isSelect()) {
        if (m_inTransaction)
            m_changedInTransaction = true;
        else
            ++m_committedChanges;
    }
    return query;
}

std::vector<Record> Database::select(const QString &sql, const QVariantList &params)
{
    QSqlQuery query = run(sql, params);
    const Record::Columns columns = columnsOf(query);
    const int count = int(columns->size());
    std::vector<Record> rows;
    while (query.next())
        rows.emplace_back(columns, valuesOf(query, count));
    if (query.lastError().isValid())
        throw failure(query.lastError());
    // Finishing ends the statement's transaction at once, so each read stands alone.
    query.finish();
    return rows;
}

std::optional<Record> Database::selectFirst(const QString &sql, const QVariantList &params)
{
    QSqlQuery query = run(sql, params);
    std::optional<Record> row;
    if (query.next()) {
        const Record::Columns columns = columnsOf(query);
        row.emplace(columns, valuesOf(query, int(columns->size())));
    }
    query.finish();
    return row;
}

void Database::execute(const QString &sql, const QVariantList &params) { run(sql, params).finish(); }

int Database::nextSequenceValue(const QString &sequence)
{
    // Generator names come from the program, never from input; they cannot be bound.
    const auto row = selectFirst(QStringLiteral("SELECT NEXT VALUE FOR %1 AS NEXT_ID FROM RDB$DATABASE").arg(sequence));
    return row ? row->integer("NEXT_ID") : 0;
}

QString Database::takeUpgradeNotice() { return std::exchange(m_upgradeNotice, QString()); }
