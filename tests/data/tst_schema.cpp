/*
 * Checks the case database's layout and its access through Database, one fresh TestDatabase per
 * slot. Most slots open a database already at the newest layout, run SQL or the cases and ecomap
 * functions on it, and compare what comes back. The upgrade slots instead build a file in the
 * original layout with fillTheOldWay and take a snapshot with everyRow. They then reopen the file,
 * which the checks show brings it to SchemaUpgrade::newestVersion(), and compare the rows, the
 * SCHEMA_VERSION rows and the index list with the snapshot. The _data slots feed table-driven rows
 * to their namesakes through QTest columns.
 */
#include "TestDatabase.h"
#include "cases/Households.h"
#include "cases/Members.h"
#include "cases/Relatives.h"
#include "data/DatabaseCreator.h"
#include "data/SchemaUpgrade.h"
#include "data/SqlScript.h"
#include "ecomap/AgencyLinks.h"

#include <QFile>
#include <QProcess>
#include <QTest>

class TestSchema : public QObject {
    Q_OBJECT
private slots:
    void everyTableTakesRowsOfItsTypes_data();
    void everyTableTakesRowsOfItsTypes();
    void relationLineIdComesFromGenerator();
    void sequenceAndDeliveredRows();
    void nullsReadAsZeroAndEmpty();
    void quotesAndSqlTextStoredUnchanged();
    void textsAreStoredWholeOrRefused_data();
    void textsAreStoredWholeOrRefused();
    void numbersOutsideTheirColumnAreRefused_data();
    void numbersOutsideTheirColumnAreRefused();
    void transactionsCommitOrRollBackTogether();
    void scriptSplitterHonoursTerminatorAndQuotes();
    void initdbRefusesExistingFile();
    void newFileIsAtTheNewestLayout();
    void olderFileKeepsItsRowsAndIdsGoPastThem();
    void upgradeRunsOnce();
    void failedStepLeavesTheFileAsThatStepFoundIt();
    void sharedCastIdsAreToldOnceAndLeftAsTheyAre();
    void upgradedFileHasTheIndexesOfANewOne();
};

namespace {

// Every row of the case tables, as text, to see that an upgrade left them all.
QStringList everyRow(Database &db)
{
    // Each entry pairs a table with its columns written as one string, separated by exactly ", ",
    // because the loop below splits on that separator; a different separator would yield a single
    // bogus column name.
    const std::pair<const char *, const char *> tables[] = {
        {"SETAI", "ID, SETAI_ID, NAME"},
        {"CAST_D", "ID, CAST_ID, SETAI_ID, MAIN, NAME, DEL_FLAG"},
        {"KANKEI_SETAI", "ID, SETAI_ID, CAST_ID_1, CAST_ID_2, SEL"},
        {"KANKEI_KIKAN", "ID, SETAI_ID, KIKANMEI"},
        {"KANKEI_KIKAN_KOJIN", "ID, CAST_ID, SETAI_ID, KIKANMEI"},
        {"KIKANMEI", "ID, KIKANMEI"},
        {"KIKAN", "ID, SETAI_ID, CAST_ID, NAME"},
        {"SYSTEM_DATA", "ID, SEL, SEL1, SUB1, T_DATA1, CATEGORY"},
    };
    // One text line per row of every listed table, each prefixed with its table name, so two
    // snapshots compare equal only when every table holds the same rows in the same order.
    QStringList rows;
    for (const auto &[table, columns] : tables) {
        QStringList joined;
        // Each column is cast to text with NULL shown as '-', then all are joined with '|'. The
        // fillTheOldWay person with id 2 in household 1 therefore reads "CAST_D 2|2|1|0|人2|0",
        // since MAIN is 0 when the id differs from the household.
        for (const QString &column : QString::fromLatin1(columns).split(QStringLiteral(", ")))
            joined << QStringLiteral("COALESCE(CAST(%1 AS VARCHAR(200)), '-')").arg(column);
        // ORDER BY ID fixes the order, so a changed row order alone never makes two snapshots
        // differ.
        for (const Record &row : db.select(QStringLiteral("SELECT %1 AS V FROM %2 ORDER BY ID")
                                               .arg(joined.join(QStringLiteral(" || '|' || ")), table)))
            rows << QString::fromLatin1(table) + u' ' + row.text("V");
    }
    return rows;
}

// One line per SCHEMA_VERSION row, as version, time and note. Comparing two of these lists shows
// whether a reopening recorded any step a second time, and the note carries text such as the list
// of shared person numbers.
QStringList versionRows(Database &db)
{
    QStringList rows;
    for (const Record &row : db.select(QStringLiteral("SELECT VERSION, UPGRADED_AT, NOTE FROM SCHEMA_VERSION ORDER BY "
                                                      "VERSION")))
        rows << QStringLiteral("%1 %2 %3").arg(row.integer("VERSION")).arg(row.text("UPGRADED_AT"), row.text("NOTE"));
    return rows;
}

// The indexes on the file's own tables: name, table, columns.
QStringList indexes(Database &db)
{
    QStringList found;
    // Only indexes the file itself defines are listed: system flag 0, and no name starting with
    // RDB$, which leaves out the engine's own constraint indexes. LIST joins each index's column
    // names, and ORDER BY 1 sorts the lines so that two files can be compared as lists.
    for (const Record &row :
         db.select(QStringLiteral("SELECT TRIM(i.RDB$INDEX_NAME) || ' ' || TRIM(i.RDB$RELATION_NAME) || ' ' || "
                                  "LIST(TRIM(s.RDB$FIELD_NAME)) AS V FROM RDB$INDICES i JOIN RDB$INDEX_SEGMENTS s ON "
                                  "s.RDB$INDEX_NAME = i.RDB$INDEX_NAME WHERE i.RDB$SYSTEM_FLAG = 0 AND "
                                  "i.RDB$INDEX_NAME NOT STARTING WITH 'RDB$' GROUP BY i.RDB$INDEX_NAME, "
                                  "i.RDB$RELATION_NAME ORDER BY 1")))
        found << row.text("V");
    return found;
}

// True only when an index named CAST_D_CAST_ID exists and is unique. A plain index of that name,
// such as the one failedStepLeavesTheFileAsThatStepFoundIt creates, counts as false.
bool hasUniqueCastIdIndex(Database &db)
{
    return db
        .selectFirst(QStringLiteral("SELECT 1 AS X FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'CAST_D_CAST_ID' AND "
                                    "RDB$UNIQUE_FLAG = 1"))
        .has_value();
}

// Two households as a copy before the versioned layout left them: ids were the largest +
// 1, and person 6 of household 5 was deleted while an agency row still names it.
void fillTheOldWay(TestDatabase &t)
{
    // Ids are given explicitly, as in the original layout. Households 1 and 5 are created, and
    // persons 1 and 2 go into household 1 and person 5 into household 5. MAIN is 1 only where the
    // person's id equals the household's, so persons 1 and 5 are main.
    t.insert("SETAI", {{"ID", 1}, {"SETAI_ID", 1}, {"NAME", "山田"}});
    t.insert("SETAI", {{"ID", 5}, {"SETAI_ID", 5}, {"NAME", "佐藤"}});
    for (const auto &[id, household] : {std::pair{1, 1}, {2, 1}, {5, 5}})
        t.insert("CAST_D", {{"ID", id},
                            {"CAST_ID", id},
                            {"SETAI_ID", household},
                            {"MAIN", id == household ? 1 : 0},
                            {"NAME", QStringLiteral("人%1").arg(id)},
                            {"DEL_FLAG", 0}});
    // This agency row names person 6, who has no CAST_D row. The largest person id is 5, but the
    // upgraded file must hand out 7 next, so that no new person takes the number this row still
    // holds.
    t.insert("KIKAN", {{"ID", 1}, {"SETAI_ID", 5}, {"CAST_ID", 6}, {"NAME", "病院"}});
    t.insert("KANKEI_SETAI", {{"ID", 1}, {"SETAI_ID", 1}, {"CAST_ID_1", 1}, {"CAST_ID_2", 2}, {"SEL", 1}});
    t.insert("KANKEI_SETAI", {{"ID", 2}, {"SETAI_ID", 1}, {"CAST_ID_1", 2}, {"CAST_ID_2", 1}, {"SEL", 2}});
    // The household link holds id 3 and the personal link id 7, in one shared series, so the next
    // household link expects 8. KIKANMEI holds 4, so its next name expects 5.
    t.insert("KANKEI_KIKAN", {{"ID", 3}, {"SETAI_ID", 1}, {"KIKANMEI", "市役所"}});
    t.insert("KANKEI_KIKAN_KOJIN", {{"ID", 7}, {"CAST_ID", 2}, {"SETAI_ID", 1}, {"KIKANMEI", "学校"}});
    t.insert("KIKANMEI", {{"ID", 4}, {"KIKANMEI", "市役所"}});
}

} // namespace

void TestSchema::everyTableTakesRowsOfItsTypes_data()
{
    // Each row gives an INSERT, a SELECT that yields exactly one row with a column V, and the text
    // V must read.
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("expected");
    // The name is 32 characters, the most the NAME column takes according to
    // textsAreStoredWholeOrRefused.
    QTest::newRow("SETAI") << "INSERT INTO SETAI (ID, SETAI_ID, DATE_D, NAME, KANA, BIKOU) VALUES "
                              "(1, 1, DATE '2026-12-12', "
                              "'山田太郎山田太郎山田太郎山田太郎山田太郎山田太郎山田太郎山田太郎', 'ヤマダ', 'x')"
                           << "SELECT NAME AS V FROM SETAI"
                           << "山田太郎山田太郎山田太郎山田太郎山田太郎山田太郎山田太郎山田太郎";
    // The check joins several types into one text: a negative coordinate, a single-character text
    // and a date, which comes back as yyyy-mm-dd.
    QTest::newRow("CAST_D") << "INSERT INTO CAST_D (ID, CAST_ID, SETAI_ID, CAST_SEL, PNT_X, PNT_Y, SEX, B_DAY, "
                               "TYUSYAKU, KIKAN_08, SINKEN) VALUES (1, 1, 1, 2999, -37, 600, '不', DATE '1959-03-03', "
                               "'注釈', '学校', 3)"
                            << "SELECT CAST_SEL || ',' || PNT_X || ',' || SEX || ',' || B_DAY AS V FROM CAST_D"
                            << "2999,-37,不,1959-03-03";
    QTest::newRow("KANKEI_KIKAN") << "INSERT INTO KANKEI_KIKAN (ID, SETAI_ID, KIKANMEI, SEL, POS_X, POS_Y, MEMO) "
                                     "VALUES (1, 1, '病院', 4, 100, 200, 'メモ')"
                                  << "SELECT KIKANMEI || SEL AS V FROM KANKEI_KIKAN"
                                  << "病院4";
    QTest::newRow("KANKEI_KIKAN_KOJIN") << "INSERT INTO KANKEI_KIKAN_KOJIN (ID, CAST_ID, SETAI_ID, KIKANMEI, SEL, "
                                           "POS_X, POS_Y) VALUES (1, 2, 1, '学校', 1, 5, 6)"
                                        << "SELECT KIKANMEI || CAST_ID AS V FROM KANKEI_KIKAN_KOJIN"
                                        << "学校2";
    QTest::newRow("KIKANMEI") << "INSERT INTO KIKANMEI (ID, KIKANMEI, ZIP, TEL, ADDR1, ADDR2, MEMO) VALUES "
                                 "(1, '市立中央病院', '100-0001', '03-0000-0000', '東京都', 'ビル', 'm')"
                              << "SELECT KIKANMEI AS V FROM KIKANMEI"
                              << "市立中央病院";
    // A CAST_ID of -1 is stored as given.
    QTest::newRow("KIKAN") << "INSERT INTO KIKAN (ID, SETAI_ID, CAST_ID, NAME, DATE_D) VALUES (1, 1, -1, '保育所', "
                              "DATE '2020-01-01')"
                           << "SELECT NAME || CAST_ID AS V FROM KIKAN"
                           << "保育所-1";
    QTest::newRow("TAISYOU") << "INSERT INTO TAISYOU (ID, ID_NO, SETAI_ID, TAISYO) VALUES (1, 2, 3, 4)"
                             << "SELECT TAISYO AS V FROM TAISYOU"
                             << "4";
    // These column names mix case and contain hyphens, so they work only in double quotes, both in
    // the INSERT and in the check.
    QTest::newRow("STAFF") << "INSERT INTO STAFF (ID, \"Staff-ID\", \"Name\", \"E-Mail\", \"Nyuusyo-Bi\", \"S_w\") "
                              "VALUES (1, 'S01', '職員', 'a@b.jp', DATE '2020-04-01', 2)"
                           << "SELECT \"Name\" || \"S_w\" AS V FROM STAFF"
                           << "職員2";
    // COUNT is a reserved word, so the column is quoted in both statements.
    QTest::newRow("MEDICINE") << "INSERT INTO MEDICINE (ID, \"COUNT\") VALUES (1, 7)"
                              << "SELECT \"COUNT\" AS V FROM MEDICINE ORDER BY \"COUNT\" DESC"
                              << "7";
    // The new database already holds delivered SYSTEM_DATA rows, so the check filters on SEL =
    // 1002 to find only the inserted row.
    QTest::newRow("SYSTEM_DATA") << "INSERT INTO SYSTEM_DATA (ID, SEL, SEL1, SUB1, SUB2, T_DATA1, CATEGORY) VALUES "
                                    "(1000, 1002, 0, 300, 200, 't', 'c')"
                                 << "SELECT SUB1 || 'x' || SUB2 AS V FROM SYSTEM_DATA WHERE SEL = 1002"
                                 << "300x200";
}

// Every row runs on its own fresh database, so no other row's insert can affect its count.
void TestSchema::everyTableTakesRowsOfItsTypes()
{
    QFETCH(QString, insert);
    QFETCH(QString, check);
    QFETCH(QString, expected);
    TestDatabase t;
    t.db().execute(insert);
    const auto rows = t.db().select(check);
    // Exactly one row is expected: the insert must succeed and leave nothing else matching the
    // check.
    QCOMPARE(rows.size(), size_t(1));
    QCOMPARE(rows.front().text("V"), expected);
}

// A KANKEI_SETAI row inserted without an ID receives one from the table's generator, starting at 1
// on a new file.
void TestSchema::relationLineIdComesFromGenerator()
{
    TestDatabase t;
    t.db().execute(
        QStringLiteral("INSERT INTO KANKEI_SETAI (SETAI_ID, CAST_ID_1, CAST_ID_2, SEL) VALUES (1, 1, 2, 0)"));
    t.db().execute(
        QStringLiteral("INSERT INTO KANKEI_SETAI (SETAI_ID, CAST_ID_1, CAST_ID_2, SEL) VALUES (1, 1, 3, 2)"));
    // A row that brings its own id keeps it.
    t.db().execute(
        QStringLiteral("INSERT INTO KANKEI_SETAI (ID, SETAI_ID, CAST_ID_1, CAST_ID_2) VALUES (50, 1, 2, 3)"));
    // The expected ids 1, 2, 50 show that the first two came from the generator and that the
    // explicit 50 was kept.
    const auto rows = t.db().select(QStringLiteral("SELECT ID FROM KANKEI_SETAI ORDER BY ID"));
    QCOMPARE(rows.size(), size_t(3));
    QCOMPARE(rows[0].integer("ID"), 1);
    QCOMPARE(rows[1].integer("ID"), 2);
    QCOMPARE(rows[2].integer("ID"), 50);
}

// Checks the SYSTEM_DATA rows a new database is delivered with, looked up by their SEL values, and
// the SYSTEM_DATA sequence that gave them their ids.
void TestSchema::sequenceAndDeliveredRows()
{
    TestDatabase t;
    Database &db = t.db();
    const auto generation = db.selectFirst(QStringLiteral("SELECT SEL1 FROM SYSTEM_DATA WHERE SEL = 0"));
    QVERIFY(generation);
    QCOMPARE(generation->integer("SEL1"), 0);
    const auto format = db.selectFirst(QStringLiteral("SELECT SEL1 FROM SYSTEM_DATA WHERE SEL = 1001"));
    QVERIFY(format);
    QCOMPARE(format->integer("SEL1"), 0);

    // At least two category rows exist, and the lowest SUB1 is 1.
    const auto categories =
        db.select(QStringLiteral("SELECT SUB1, CATEGORY FROM SYSTEM_DATA WHERE SEL = 999 ORDER BY SUB1"));
    QVERIFY(categories.size() >= 2);
    QCOMPARE(categories.front().integer("SUB1"), 1);
    QStringList agencies;
    for (const Record &row : db.select(QStringLiteral("SELECT T_DATA1 FROM SYSTEM_DATA WHERE SEL = 1")))
        agencies << row.text("T_DATA1");
    // Only the presence of each expected agency text is checked, so further delivered rows do not
    // fail the test.
    for (const char *expected : {"学校", "保育所", "病院", "児童相談所", "福祉事務所"})
        QVERIFY2(agencies.contains(QString::fromUtf8(expected)), expected);

    // Delivered rows took their ids from the sequence, so the next value is past them all.
    const int largest = db.selectFirst(QStringLiteral("SELECT MAX(ID) AS M FROM SYSTEM_DATA"))->integer("M");
    const int next = db.nextSequenceValue(QStringLiteral("SYSTEM_DATA"));
    QCOMPARE(next, largest + 1);
    QCOMPARE(db.nextSequenceValue(QStringLiteral("SYSTEM_DATA")), next + 1);
    QCOMPARE(db.nextSequenceValue(QStringLiteral("CAST_D_COUNTUP")), 1);
}

// Only ID is written, so every other column is NULL. The checks show that Record reads a NULL as 0
// for integers, as an empty string for text and as an invalid QDate for dates.
void TestSchema::nullsReadAsZeroAndEmpty()
{
    TestDatabase t;
    t.db().execute(QStringLiteral("INSERT INTO CAST_D (ID) VALUES (7)"));
    const auto row = t.db().selectFirst(QStringLiteral("SELECT * FROM CAST_D WHERE ID = 7"));
    QVERIFY(row);
    QCOMPARE(row->integer("NAME_DISP"), 0);
    QCOMPARE(row->integer("SIBOU_FLAG"), 0);
    QCOMPARE(row->integer("SINKEN"), 0);
    QCOMPARE(row->text("NAME"), QString());
    QVERIFY(!row->date("B_DAY").isValid());
}

// The name is bound as a parameter, so its quotes, semicolon and comment marker are stored as
// data. The following SELECT working at all shows SETAI still exists.
void TestSchema::quotesAndSqlTextStoredUnchanged()
{
    TestDatabase t;
    const QString name = QStringLiteral("O'Neil'); DROP TABLE SETAI;--");
    t.db().execute(QStringLiteral("INSERT INTO SETAI (ID, SETAI_ID, NAME) VALUES (?, ?, ?)"), {1, 1, name});
    const auto found = t.db().select(QStringLiteral("SELECT NAME FROM SETAI WHERE NAME = ?"), {name});
    QCOMPARE(found.size(), size_t(1));
    QCOMPARE(found.front().text("NAME"), name);
}

void TestSchema::textsAreStoredWholeOrRefused_data()
{
    // One emoji is a single character of four UTF-8 bytes, and two UTF-16 units in a QString.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fits");
    // The NAME column takes 32 characters. Thirty-two emoji fit although their QString length is
    // 64 and their UTF-8 length 128, so the limit counts characters rather than UTF-16 units or
    // bytes.
    QTest::newRow("32 kana") << QString(32, u'あ') << true;
    QTest::newRow("33 kana") << QString(33, u'あ') << false;
    QTest::newRow("32 emoji") << emoji.repeated(32) << true;
    QTest::newRow("33 emoji") << emoji.repeated(33) << false;
    // Thirty-one letters plus one emoji make 32 characters, which is exactly the limit.
    QTest::newRow("31 letters and an emoji") << QString(31, u'a') + emoji << true;
}

// Regression: the driver cut a text at its column's size in bytes (33 emoji became 32),
// and the engine's refusal of a longer one came in English.
void TestSchema::textsAreStoredWholeOrRefused()
{
    QFETCH(QString, name);
    QFETCH(bool, fits);
    TestDatabase t;
    const QString insert = QStringLiteral("INSERT INTO SETAI (ID, SETAI_ID, NAME) VALUES (1, 1, ?)");
    if (fits) {
        t.db().execute(insert, {name});
        QCOMPARE(t.db().selectFirst(QStringLiteral("SELECT NAME FROM SETAI"))->text("NAME"), name);
        return;
    }
    // A text over the limit must raise InputError whose message names the 32-character limit,
    // instead of being stored shortened.
    try {
        t.db().execute(insert, {name});
        QFAIL("a text longer than its column was written");
    } catch (const InputError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("32 文字まで")), qPrintable(e.message()));
    }
    // The refused insert leaves the table empty.
    QVERIFY(t.db().select(QStringLiteral("SELECT * FROM SETAI")).empty());
}

// Nested inTransaction calls commit together: the inner one adds no separate commit, and both rows
// are there afterwards.
void TestSchema::transactionsCommitOrRollBackTogether()
{
    TestDatabase t;
    Database &db = t.db();
    db.inTransaction([&] {
        db.execute("INSERT INTO TAISYOU (ID) VALUES (1)");
        db.inTransaction([&] { db.execute("INSERT INTO TAISYOU (ID) VALUES (2)"); });
    });
    QCOMPARE(db.select("SELECT ID FROM TAISYOU").size(), size_t(2));
    // A failure part way leaves nothing of the group behind.
    QVERIFY_THROWS_EXCEPTION(DbError, db.inTransaction([&] {
        db.execute("INSERT INTO TAISYOU (ID) VALUES (3)");
        db.execute("INSERT INTO TAISYOU (ID) VALUES (1)"); // duplicate key
    }));
    QCOMPARE(db.select("SELECT ID FROM TAISYOU").size(), size_t(2));
    // After the failed group the same connection still takes writes, so the count goes from 2 to
    // 3.
    db.execute("INSERT INTO TAISYOU (ID) VALUES (4)");
    QCOMPARE(db.select("SELECT ID FROM TAISYOU").size(), size_t(3));
}

void TestSchema::scriptSplitterHonoursTerminatorAndQuotes()
{
    // The splitter drops -- comment lines, keeps a ';' inside quotes, switches the terminator with
    // SET TERM and leaves the SET TERM lines out of the result. Each statement is returned without
    // its terminator, so the trigger body keeps its inner semicolons.
    const QStringList statements =
        splitSqlScript(QStringLiteral("-- comment; not a statement\nINSERT INTO T VALUES ('a;b');\nSET TERM ^ "
                                      ";\nCREATE TRIGGER X AS BEGIN A; B; END^\n"
                                      "SET TERM ; ^\nSELECT 1 FROM T;"));
    QCOMPARE(statements,
             QStringList({QStringLiteral("INSERT INTO T VALUES ('a;b')"),
                          QStringLiteral("CREATE TRIGGER X AS BEGIN A; B; END"), QStringLiteral("SELECT 1 FROM T")}));
}

// Runs harunire-initdb twice on one path. The first run creates the file and exits 0; the second
// must exit 1, print the expected message on standard error and leave the file's bytes as they
// were.
void TestSchema::initdbRefusesExistingFile()
{
    TestDatabase t(TestDatabase::Create::NoDatabase);
    const QString initdb = QStringLiteral(HARUNIRE_BINARY_DIR "/harunire-initdb");
    const QString path = t.folder() + QStringLiteral("/case.fdb");

    QCOMPARE(QProcess::execute(initdb, {path}), 0);
    QVERIFY(QFile::exists(path));

    QFile existing(path);
    QVERIFY(existing.open(QIODevice::ReadOnly));
    const QByteArray before = existing.readAll();
    existing.close();

    QProcess second;
    second.start(initdb, {path});
    QVERIFY(second.waitForFinished());
    QCOMPARE(second.exitCode(), 1);
    QVERIFY(QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("既にあります")));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), before);
}

void TestSchema::numbersOutsideTheirColumnAreRefused_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("fits");
    // MAIN_ID, PNT_X and PNT_Y take SMALLINT values from -32768 to 32767, so 40000 and -32769 fall
    // outside. SETAI_ID takes INTEGER, where 40000 fits but 3000000000 exceeds 2147483647.
    QTest::newRow("SMALLINT top") << "MAIN_ID" << QVariant(32767) << true;
    QTest::newRow("SMALLINT bottom") << "PNT_X" << QVariant(-32768) << true;
    QTest::newRow("SMALLINT over") << "MAIN_ID" << QVariant(40000) << false;
    QTest::newRow("SMALLINT under") << "PNT_Y" << QVariant(-32769) << false;
    QTest::newRow("INTEGER over") << "SETAI_ID" << QVariant(qlonglong(3000000000)) << false;
    QTest::newRow("INTEGER large") << "SETAI_ID" << QVariant(40000) << true;
}

// Regression: the driver narrowed a value to its column's width (40000 became -25536).
void TestSchema::numbersOutsideTheirColumnAreRefused()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(bool, fits);
    TestDatabase t;
    // The checks after a refusal expect this person with MAIN_ID 0, position (380, 450) and
    // SETAI_ID 1.
    t.insertPerson(1, 0, 380, 450);
    const QString update = QStringLiteral("UPDATE CAST_D SET %1 = ? WHERE ID = 1").arg(column);
    if (fits) {
        t.db().execute(update, {value});
        QCOMPARE(t.db().selectFirst(QStringLiteral("SELECT %1 AS V FROM CAST_D").arg(column))->integer("V"),
                 value.toInt());
        return;
    }
    try {
        t.db().execute(update, {value});
        QFAIL("a value outside its column was written");
    } catch (const InputError &e) {
        // The refusal's message must contain the refused value as text, such as "40000".
        QVERIFY2(e.message().contains(value.toString()), qPrintable(e.message()));
    }
    // A refused update leaves every tested column of the row as the person was made.
    const auto row = t.db().selectFirst(QStringLiteral("SELECT MAIN_ID, PNT_X, PNT_Y, SETAI_ID FROM CAST_D"));
    QCOMPARE(row->integer("MAIN_ID"), 0);
    QCOMPARE(QPoint(row->integer("PNT_X"), row->integer("PNT_Y")), QPoint(380, 450));
    QCOMPARE(row->integer("SETAI_ID"), 1);
}

// A new file is at the newest version and has one SCHEMA_VERSION row for each version. It has the
// unique person-number index, and no upgrade notice is waiting.
void TestSchema::newFileIsAtTheNewestLayout()
{
    TestDatabase t;
    QCOMPARE(SchemaUpgrade(t.db()).currentVersion(), SchemaUpgrade::newestVersion());
    QCOMPARE(t.db().select(QStringLiteral("SELECT VERSION FROM SCHEMA_VERSION")).size(),
             size_t(SchemaUpgrade::newestVersion()));
    QVERIFY(hasUniqueCastIdIndex(t.db()));
    QCOMPARE(t.db().takeUpgradeNotice(), QString());
}

// Regression: ids were the largest in use + 1, which gave a deleted person's id (and the rows
// still naming it) to the next person and the same id to two writers.
void TestSchema::olderFileKeepsItsRowsAndIdsGoPastThem()
{
    // A file in the original layout reads as version 0 until it is reopened.
    TestDatabase t(TestDatabase::Create::OriginalLayout);
    fillTheOldWay(t);
    const QStringList before = everyRow(t.db());
    QVERIFY(before.contains("CAST_D 2|2|1|0|人2|0"));
    QCOMPARE(SchemaUpgrade(t.db()).currentVersion(), 0);

    // The reopening brings the file to the newest version with every row unchanged.
    t.reopen();
    Database &db = t.db();
    QCOMPARE(everyRow(db), before);
    QCOMPARE(SchemaUpgrade(db).currentVersion(), SchemaUpgrade::newestVersion());
    QVERIFY(hasUniqueCastIdIndex(db));

    const QDate today(2026, 12, 12);
    // Past person 6, whom an agency row still names.
    QCOMPARE(Households::create(db, NewHousehold{"鈴木", "スズキ", true, {}, false}, today), 7);
    QCOMPARE(Relatives::addOtherRelated(db, 1, 1, today), 8);
    // Household and person links share one series.
    AgencyLinks::commitHouseholdRow(db, 5, {}, "病院", {});
    QCOMPARE(db.selectFirst("SELECT ID FROM KANKEI_KIKAN WHERE KIKANMEI = '病院'")->integer("ID"), 8);
    QCOMPARE(db.selectFirst("SELECT ID FROM KIKANMEI WHERE KIKANMEI = '病院'")->integer("ID"), 5);
    Members::setRelation(db, 5, 5, 7, 0, "鈴木");
    // The new KANKEI_SETAI row gets 3, past the existing ids 1 and 2.
    QCOMPARE(db.selectFirst("SELECT ID FROM KANKEI_SETAI WHERE SETAI_ID = 5")->integer("ID"), 3);
    // Two connections on one file never get the same id.
    Database second;
    second.setFile(t.file());
    QCOMPARE(second.nextSequenceValue("CAST_D_COUNTUP"), 9);
    QCOMPARE(db.nextSequenceValue("CAST_D_COUNTUP"), 10);
}

// The first reopening records each version once. The hand-written id 100 is written after that, so
// a second reopening must neither add version rows nor move the generator: the next value stays 7,
// not 101.
void TestSchema::upgradeRunsOnce()
{
    TestDatabase t(TestDatabase::Create::OriginalLayout);
    fillTheOldWay(t);
    t.reopen();
    const QStringList versions = versionRows(t.db());
    QCOMPARE(versions.size(), SchemaUpgrade::newestVersion());
    // A row written past the generator by hand would move it on a second run.
    t.db().execute("INSERT INTO CAST_D (ID, CAST_ID, SETAI_ID) VALUES (100, 100, 5)");
    t.reopen();
    QCOMPARE(versionRows(t.db()), versions);
    QCOMPARE(t.db().nextSequenceValue("CAST_D_COUNTUP"), 7);
}

void TestSchema::failedStepLeavesTheFileAsThatStepFoundIt()
{
    TestDatabase t(TestDatabase::Create::OriginalLayout);
    fillTheOldWay(t);
    // An index of that name keeps the unique one from being made.
    t.db().execute("CREATE INDEX CAST_D_CAST_ID ON CAST_D (SETAI_ID)");
    const QStringList before = everyRow(t.db());
    t.reopen();
    // Opening a file whose upgrade cannot finish throws DbError with the expected message, instead
    // of letting the query run.
    try {
        t.db().select("SELECT ID FROM SETAI");
        QFAIL("a file the upgrade could not finish was opened");
    } catch (const DbError &e) {
        QVERIFY2(e.message().contains("データベースを新しい形式に更新できませんでした"), qPrintable(e.message()));
    }
    // The first step stands; the failed one left nothing, and is tried at the next opening.
    t.db().setFile(t.file(), Database::Opening::AsIs);
    QCOMPARE(SchemaUpgrade(t.db()).currentVersion(), 1);
    QCOMPARE(everyRow(t.db()), before);
    QVERIFY(!hasUniqueCastIdIndex(t.db()));
    // Once the blocking index is dropped, the next reopening runs the failed step again and
    // reaches the newest version.
    t.db().execute("DROP INDEX CAST_D_CAST_ID");
    t.reopen();
    QCOMPARE(SchemaUpgrade(t.db()).currentVersion(), SchemaUpgrade::newestVersion());
    QVERIFY(hasUniqueCastIdIndex(t.db()));
}

void TestSchema::sharedCastIdsAreToldOnceAndLeftAsTheyAre()
{
    TestDatabase t(TestDatabase::Create::OriginalLayout);
    fillTheOldWay(t);
    // Row 3 repeats person number 2 and row 4 repeats number 5, so two numbers are shared. The
    // upgrade must leave these rows alone rather than renumber them.
    t.insert("CAST_D", {{"ID", 3}, {"CAST_ID", 2}, {"SETAI_ID", 1}});
    t.insert("CAST_D", {{"ID", 4}, {"CAST_ID", 5}, {"SETAI_ID", 5}});
    const QStringList before = everyRow(t.db());
    t.reopen();
    QCOMPARE(everyRow(t.db()), before);
    // The notice lists the shared numbers once, as "2, 5", and taking it clears it, so a second
    // take is empty.
    const QString notice = t.db().takeUpgradeNotice();
    QVERIFY2(notice.contains("人物番号（CAST_ID）が重複しています: 2, 5"), qPrintable(notice));
    QCOMPARE(t.db().takeUpgradeNotice(), QString());
    QCOMPARE(SchemaUpgrade(t.db()).currentVersion(), SchemaUpgrade::newestVersion());
    // With shared numbers the unique index cannot exist. The second version row's note records the
    // same numbers, and a non-unique CAST_D_CAST_ID_SHARED index serves the lookups instead.
    QVERIFY(!hasUniqueCastIdIndex(t.db()));
    QVERIFY(versionRows(t.db()).at(1).endsWith("2, 5"));
    // The lookups by number still have an index, one that lets the numbers repeat.
    QVERIFY(indexes(t.db()).contains("CAST_D_CAST_ID_SHARED CAST_D CAST_ID"));
    // A later reopening finds the file already at the newest version, so no new notice appears.
    t.reopen();
    t.db().select("SELECT ID FROM SETAI");
    QCOMPARE(t.db().takeUpgradeNotice(), QString());
}

void TestSchema::upgradedFileHasTheIndexesOfANewOne()
{
    TestDatabase created;
    const QStringList made = indexes(created.db());
    // The lookup indexes every new file must have, in the "name table columns" form that indexes()
    // returns.
    for (const char *lookup :
         {"SETAI_SETAI_ID SETAI SETAI_ID", "KANKEI_SETAI_CAST_ID_1 KANKEI_SETAI CAST_ID_1",
          "KANKEI_SETAI_CAST_ID_2 KANKEI_SETAI CAST_ID_2", "KANKEI_KIKAN_SETAI_ID KANKEI_KIKAN SETAI_ID",
          "KANKEI_KIKAN_KOJIN_SETAI_ID KANKEI_KIKAN_KOJIN SETAI_ID",
          "KANKEI_KIKAN_KOJIN_CAST_ID KANKEI_KIKAN_KOJIN CAST_ID", "KIKANMEI_KIKANMEI KIKANMEI KIKANMEI"})
        QVERIFY2(made.contains(lookup), lookup);

    TestDatabase old(TestDatabase::Create::OriginalLayout);
    fillTheOldWay(old);
    const QStringList before = everyRow(old.db());
    old.reopen();
    // An upgraded file must end up with exactly the new file's index list, with no index more or
    // less, and with its rows intact.
    QCOMPARE(indexes(old.db()), made);
    QCOMPARE(everyRow(old.db()), before);
}

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
