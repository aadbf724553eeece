#include "data/SchemaUpgrade.h"

#include "data/Database.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace {

// The columns whose largest value a generator must stay past. Ids that rows still refer to
// count as well as the keys themselves: a new person given the id of a deleted one would
// inherit the lines, links and agency rows left under that id.
struct GeneratorUse {
    const char *generator;
    std::vector<const char *> columns; // TABLE.COLUMN
};

const std::vector<GeneratorUse> &generatorUses()
{
    static const std::vector<GeneratorUse> uses = {
        // Households take the id of their first person, so the two share one series.
        {"CAST_D_COUNTUP",
         {"CAST_D.ID", "CAST_D.CAST_ID", "CAST_D.SETAI_ID", "CAST_D.KANKEI_MOTO_ID_1", "CAST_D.KANKEI_MOTO_ID_2",
          "SETAI.ID", "SETAI.SETAI_ID", "KANKEI_SETAI.SETAI_ID", "KANKEI_SETAI.CAST_ID_1", "KANKEI_SETAI.CAST_ID_2",
          "KANKEI_KIKAN.SETAI_ID", "KANKEI_KIKAN_KOJIN.CAST_ID", "KANKEI_KIKAN_KOJIN.SETAI_ID", "KIKAN.SETAI_ID",
          "KIKAN.CAST_ID", "TAISYOU.SETAI_ID"}},
        {"SETAI_COUNTUP", {"SETAI.ID"}},
        {"KIKAN_COUNTUP", {"KANKEI_SETAI.ID", "KIKAN.ID"}},
        {"STAFF_COUNTUP", {"KANKEI_KIKAN.ID", "KANKEI_KIKAN_KOJIN.ID", "STAFF.ID"}},
        {"KIKANMEI_COUNTUP", {"KIKANMEI.ID"}},
        {"TAISYOU_COUNTUP", {"TAISYOU.ID"}},
        {"M_MEDICINE_COUNTUP", {"MEDICINE.ID"}},
        {"SYSTEM_DATA", {"SYSTEM_DATA.ID"}},
    };
    return uses;
}

const QString VersionTable = QStringLiteral("SCHEMA_VERSION");

} // namespace

const std::vector<SchemaUpgrade::Step> &SchemaUpgrade::steps()
{
    // In the order they run; a file records each one it has had. A new step goes at the end
    // with the next number, and a delivered step never changes.
    static const std::vector<Step> table = {
        {1, &SchemaUpgrade::moveGeneratorsPastIdsInUse},
        {2, &SchemaUpgrade::makeCastIdsUnique},
        {3, &SchemaUpgrade::indexHouseholdAndPersonLookups},
    };
    return table;
}

int SchemaUpgrade::newestVersion() { return steps().back().version; }

QString SchemaUpgrade::Findings::notice() const
{
    if (sharedCastIds.isEmpty())
        return {};
    // A long list helps no one on screen; the first ones show where to look.
    constexpr int Shown = 20;
    QStringList ids;
    for (int i = 0; i < std::min<int>(Shown, int(sharedCastIds.size())); ++i)
        ids << QString::number(sharedCastIds[i]);
    QString list = ids.join(QStringLiteral(", "));
    if (sharedCastIds.size() > Shown)
        list += QStringLiteral(" ほか %1 件").arg(sharedCastIds.size() - Shown);
    return QStringLiteral("このデータベースでは、次の人物番号（CAST_ID）が重複しています: %1\n"
                          "同じ世帯で番号が重なる人物では、関係線と関係機関はその番号の最初の人物にだけ表示されます。")
        .arg(list);
}

int SchemaUpgrade::currentVersion()
{
    if (!m_db.selectFirst(QStringLiteral("SELECT 1 AS X FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"),
                          {VersionTable}))
        return 0;
    const auto row = m_db.selectFirst(QStringLiteral("SELECT MAX(VERSION) AS V FROM SCHEMA_VERSION"));
    return row ? row->integer("V") : 0;
}

SchemaUpgrade::Findings SchemaUpgrade::bringUpToDate(const std::function<void()> &starting)
{
    m_findings = {};
    const int current = currentVersion();
    if (current >= newestVersion())
        return m_findings;
    if (starting)
        starting();
    ensureVersionTable();
    for (const Step &step : steps())
        if (step.version > current)
            runStep(step);
    return m_findings;
}

void SchemaUpgrade::ensureVersionTable()
{
    // The engine lets no statement use a table made in the same transaction, so the record
    // table is made and committed on its own, before any step. Empty, it means version 0.
    if (m_db.selectFirst(QStringLiteral("SELECT 1 AS X FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"),
                         {VersionTable}))
        return;
    m_db.execute(QStringLiteral("CREATE TABLE SCHEMA_VERSION (VERSION INTEGER NOT NULL PRIMARY KEY, "
                                "UPGRADED_AT TIMESTAMP NOT NULL, NOTE VARCHAR(1000))"));
}

void SchemaUpgrade::runStep(const Step &step)
{
    try {
        m_db.inTransaction([&] {
            const QString note = (this->*step.work)();
            // The key on VERSION lets only one of two openers record a step; the other's
            // whole step is rolled back.
            m_db.execute(QStringLiteral("INSERT INTO SCHEMA_VERSION (VERSION, UPGRADED_AT, NOTE) "
                                        "VALUES (?, CURRENT_TIMESTAMP, ?)"),
                         {step.version, note.isEmpty() ? typedNull<QString>() : QVariant(note.left(1000))});
        });
    } catch (const MessageError &e) {
        if (currentVersion() >= step.version)
            return;
        throw DbError(
            QStringLiteral(
                "データベースを新しい形式に更新できませんでした（段階 %1）。この段階の変更は保存していません。\n%2")
                .arg(step.version)
                .arg(e.message()));
    }
}

QString SchemaUpgrade::moveGeneratorsPastIdsInUse()
{
    // One pass over each table for all of its columns; MAX of an empty table is null, 0.
    QHash<QString, QStringList> columnsOf;
    for (const GeneratorUse &use : generatorUses())
        for (const char *qualified : use.columns) {
            const QStringList parts = QString::fromLatin1(qualified).split(u'.');
            if (!columnsOf[parts[0]].contains(parts[1]))
                columnsOf[parts[0]] << parts[1];
        }
    QHash<QString, qint64> largest;
    for (auto it = columnsOf.cbegin(); it != columnsOf.cend(); ++it) {
        QStringList maxima;
        for (const QString &column : it.value())
            maxima << QStringLiteral("MAX(%1) AS %1").arg(column);
        const auto row = m_db.selectFirst(QStringLiteral("SELECT %1 FROM %2").arg(maxima.join(u','), it.key()));
        for (const QString &column : it.value())
            largest[it.key() + u'.' + column] = row ? row->integer(column.toLatin1().constData()) : 0;
    }

    for (const GeneratorUse &use : generatorUses()) {
        qint64 past = 0;
        for (const char *qualified : use.columns)
            past = std::max(past, largest.value(QString::fromLatin1(qualified)));
        const QString name = QString::fromLatin1(use.generator);
        const qint64 now =
            m_db.selectFirst(QStringLiteral("SELECT GEN_ID(%1, 0) AS V FROM RDB$DATABASE").arg(name))->integer("V");
        // A generator only ever moves forward: its next value is then past every id in use.
        // The move is outside any transaction in this engine, so a step rolled back leaves
        // the generator merely further ahead, which costs nothing.
        if (past > now)
            m_db.selectFirst(QStringLiteral("SELECT GEN_ID(%1, %2) AS V FROM RDB$DATABASE").arg(name).arg(past - now));
    }
    return {};
}

QString SchemaUpgrade::makeCastIdsUnique()
{
    // The engine would refuse the index only when the transaction commits; the shared
    // numbers are looked for first, so that they can be named.
    QList<int> shared;
    for (const Record &row : m_db.select(QStringLiteral("SELECT CAST_ID FROM CAST_D WHERE CAST_ID IS NOT NULL "
                                                        "GROUP BY CAST_ID HAVING COUNT(*) > 1 ORDER BY CAST_ID")))
        shared << row.integer("CAST_ID");
    if (shared.isEmpty()) {
        m_db.execute(QStringLiteral("CREATE UNIQUE INDEX CAST_D_CAST_ID ON CAST_D (CAST_ID)"));
        return {};
    }
    // The file keeps its rows as they are; the outputs share one rule for such persons, and
    // the person is told once, now.
    m_findings.sharedCastIds = shared;
    QStringList ids;
    for (int id : shared)
        ids << QString::number(id);
    return QStringLiteral("CAST_D.CAST_ID not unique, no index: ") + ids.join(QStringLiteral(", "));
}

QString SchemaUpgrade::indexHouseholdAndPersonLookups()
{
    // Every read or change of one household or one person finds its rows through one of
    // these, so that it costs the same in a file of a hundred households as in one of a
    // hundred thousand. The lines are found from either end (a person's deletion, the pair
    // of two persons), the relation sources from the person they name, agency names from
    // the master row, and recorded contacts by their agency. Like every step it changes the
    // schema: on a database server, where workers may not, the administrator runs it.
    static const char *const indexes[] = {
        "CREATE INDEX SETAI_SETAI_ID ON SETAI (SETAI_ID)",
        "CREATE INDEX CAST_D_KANKEI_MOTO_ID_1 ON CAST_D (KANKEI_MOTO_ID_1)",
        "CREATE INDEX CAST_D_KANKEI_MOTO_ID_2 ON CAST_D (KANKEI_MOTO_ID_2)",
        "CREATE INDEX KANKEI_SETAI_CAST_ID_1 ON KANKEI_SETAI (CAST_ID_1)",
        "CREATE INDEX KANKEI_SETAI_CAST_ID_2 ON KANKEI_SETAI (CAST_ID_2)",
        "CREATE INDEX KANKEI_KIKAN_SETAI_ID ON KANKEI_KIKAN (SETAI_ID)",
        "CREATE INDEX KANKEI_KIKAN_KOJIN_SETAI_ID ON KANKEI_KIKAN_KOJIN (SETAI_ID)",
        "CREATE INDEX KANKEI_KIKAN_KOJIN_CAST_ID ON KANKEI_KIKAN_KOJIN (CAST_ID)",
        "CREATE INDEX KIKANMEI_KIKANMEI ON KIKANMEI (KIKANMEI)",
        "CREATE INDEX KIKAN_NAME ON KIKAN (NAME)",
    };
    for (const char *statement : indexes)
        m_db.execute(QString::fromLatin1(statement));
    // A file whose persons share numbers has no unique index on them (the step before);
    // a plain one serves the lookups by number all the same.
    if (!m_db.selectFirst(QStringLiteral("SELECT 1 AS X FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'CAST_D_CAST_ID'"))) {
        m_db.execute(QStringLiteral("CREATE INDEX CAST_D_CAST_ID_SHARED ON CAST_D (CAST_ID)"));
        return QStringLiteral("CAST_D.CAST_ID not unique: plain index");
    }
    return {};
}
