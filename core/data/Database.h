#pragma once

#include "Errors.h"
#include "data/DatabaseLocation.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSqlDatabase;
class QSqlError;
class QSqlQuery;

// One row read from the database. Null integers read as 0, null text as "" and a null
// date as an invalid QDate: the only place where nulls are interpreted.
class Record {
public:
    // Column names (upper case) are shared by all rows of one result. A row has a few
    // dozen columns at most: looking a name up among them costs less than hashing it, and
    // allocates nothing, which counts when a list reads 100,000 rows.
    using Columns = std::shared_ptr<const std::vector<QByteArray>>;
    Record(Columns columns, QVariantList values) : m_columns(std::move(columns)), m_values(std::move(values)) {}

    int integer(const char *column) const;
    QString text(const char *column) const;
    QDate date(const char *column) const;
    bool isNull(const char *column) const;

private:
    QVariant value(const char *column) const;
    Columns m_columns;
    QVariantList m_values;
};

// Stops the embedded engine and its threads, for a program about to end: they then end in
// order instead of racing the process's own exit. Returns exitCode. While an attach is
// still waiting in the engine (see PendingAttach) nothing is attached, yet the engine's
// stop and its own exit handlers would wait for that attach without end: the process then
// ends here, at once, with exitCode.
int shutDownDatabaseEngine(int exitCode = 0);

// The login of the embedded engine: every case database is created and opened with it.
namespace DatabaseLogin {
inline QString user() { return QStringLiteral("SYSDBA"); }
inline QString password() { return QStringLiteral("quillmoth"); }
} // namespace DatabaseLogin

// A null of the given type for a bound parameter: the driver needs to know the type.
template <typename T> QVariant typedNull() { return QVariant(QMetaType::fromType<T>()); }
// The date, or a null date where it is not valid.
inline QVariant dateOrNull(const QDate &date) { return date.isValid() ? QVariant(date) : typedNull<QDate>(); }

// The data module: owns the one named connection to the case database and runs every
// statement on it. Values always travel as bound parameters, never inside the SQL text.
// A statement outside inTransaction() is committed on its own; the statements of one
// inTransaction() are committed together. Every failure becomes a DbError, except a
// whole number too large for its column, which is refused as an InputError before it is
// written (the driver would otherwise narrow it silently).
class Database {
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // How a file is treated when the connection opens.
    enum class Opening {
        UpgradeSchema, // brought to the newest layout first (SchemaUpgrade)
        AsIs,          // left as it is: for making a file's tables
    };
    // Points the connection at a database file; the connection opens on the first query.
    void setFile(const QString &path, Opening opening = Opening::UpgradeSchema);
    QString file() const { return m_file; }
    // Points the connection at a database on a server, with a worker's (or for
    // harunire-admin, the administrator's) login; the connection opens on the first query.
    // It is refused (LoginError) when the wire is not encrypted, and, where a role is
    // asked for, when the account lacks it. The password stays in memory only, for
    // reconnecting after the server went away.
    void setServer(const DatabaseLocation &location, const QString &user, const QString &password,
                   const QString &role = {});
    bool onServer() const { return m_location.isServer(); }
    // Opens the connection now (it otherwise opens on the first query).
    void open();
    void close();

    std::vector<Record> select(const QString &sql, const QVariantList &params = {});
    std::optional<Record> selectFirst(const QString &sql, const QVariantList &params = {});
    // Runs a statement that returns no rows.
    void execute(const QString &sql, const QVariantList &params = {});

    // A new id: NEXT VALUE FOR the generator (sequence). Every new row's id comes from one,
    // so that no id is handed out twice, not after a deletion nor to two writers at once.
    int nextSequenceValue(const QString &sequence);

    // What the upgrade on opening found that the person should hear of, in Japanese; given
    // once, then empty.
    QString takeUpgradeNotice();

    // How many changes (statements other than reads, or groups holding one) have been
    // committed through this module: equal counts mean nothing was written in between.
    quint64 committedChanges() const { return m_committedChanges; }

    // Told, with a Japanese message, right before an opened file is brought to the newest
    // layout: on a large file that takes seconds, which the person should not take for a hang.
    using UpgradeAnnouncer = std::function<void(const QString &)>;
    void setUpgradeAnnouncer(UpgradeAnnouncer announcer) { m_upgradeAnnouncer = std::move(announcer); }

    // What a check learns of each statement as it is prepared: its text, whether values
    // were bound to it, whether the layout upgrade on opening ran it, and the engine's plan
    // (empty for a statement without one).
    struct PreparedStatement {
        QString sql;
        QString plan;
        bool bound = false;
        bool upgrading = false;
    };
    using StatementRecorder = std::function<void(const PreparedStatement &)>;
    // For checks only: every statement prepared from now on is handed over with its plan.
    void setStatementRecorder(StatementRecorder recorder) { m_recorder = std::move(recorder); }

    // Runs a group of statements in one transaction: committed together when the work
    // returns, rolled back when it throws. Reads that belong together (one redraw) then
    // cost one transaction instead of one each, which on a file with forced writes saves
    // a disk sync per statement. A group inside a group joins the outer one.
    template <typename Work> void inTransaction(Work &&work)
    {
        if (m_inTransaction) {
            work();
            return;
        }
        begin();
        try {
            work();
        } catch (...) {
            rollback();
            throw;
        }
        commit();
    }

private:
    QSqlDatabase connection();
    QSqlDatabase openOnServer(QSqlDatabase db);
    // The failure as thrown; on a server whose connection is gone it closes the connection.
    DbError failure(const QSqlError &error);
    void begin();
    void commit();
    void rollback();
    QSqlQuery run(const QString &sql, const QVariantList &params);

    QString m_connectionName;
    QString m_file;
    DatabaseLocation m_location;
    QString m_role;
    bool m_connectedToServer = false;
    Opening m_opening = Opening::UpgradeSchema;
    QString m_upgradeNotice;
    UpgradeAnnouncer m_upgradeAnnouncer;
    StatementRecorder m_recorder;
    bool m_upgrading = false;
    bool m_inTransaction = false;
    bool m_changedInTransaction = false;
    quint64 m_committedChanges = 0;
};
