#include "EcomapPanel.h"
#include "WindowHarness.h"
#include "cases/Households.h"
#include "cases/Members.h"
#include "cases/Relatives.h"
#include "data/Settings.h"
#include "ecomap/AgencyLinks.h"
#include "ecomap/EcomapLoader.h"
#include "genogram/GenogramEditing.h"
#include "genogram/GenogramLoader.h"
#include "output/CsvReport.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QSet>

// The engine's plan of every statement the program prepares, while the window and the
// core are driven through every action on a file of a few thousand households: no
// statement that means one household or one person may read a case table whole.
class TestPlans : public QObject {
    Q_OBJECT
private slots:
    void theRuleFindsAScan();
    void everyActionFindsItsRowsThroughAnIndex();
};

namespace {

constexpr int HouseholdCount = 3000;

// The tables that grow with the office's cases. The settings rows and the agency name
// master stay small whatever the file holds.
const QSet<QString> &caseTables()
{
    static const QSet<QString> tables = {QStringLiteral("SETAI"),
                                         QStringLiteral("CAST_D"),
                                         QStringLiteral("KANKEI_SETAI"),
                                         QStringLiteral("KANKEI_KIKAN"),
                                         QStringLiteral("KANKEI_KIKAN_KOJIN"),
                                         QStringLiteral("KIKAN"),
                                         QStringLiteral("TAISYOU")};
    return tables;
}

// The case tables a plan reads whole: NATURAL, or in the order of an index (ORDER), which
// walks the whole index whatever else narrows the rows; by the names the statement gives.
QStringList scannedCaseTables(const QString &sql, const QString &plan)
{
    static const QRegularExpression named(
        QStringLiteral("\\b(?:FROM|JOIN|UPDATE|INTO)\\s+([A-Z0-9_$]+)(?:\\s+(?:AS\\s+)?([A-Z0-9_$]+))?"),
        QRegularExpression::CaseInsensitiveOption);
    static const QSet<QString> notAliases = {"WHERE", "SET",    "ORDER", "GROUP", "JOIN",  "LEFT",   "INNER",
                                             "ON",    "VALUES", "ROWS",  "PLAN",  "UNION", "HAVING", "AS"};
    QHash<QString, QString> tableOf;
    for (auto it = named.globalMatch(sql); it.hasNext();) {
        const auto match = it.next();
        const QString table = match.captured(1).toUpper();
        tableOf.insert(table, table);
        const QString alias = match.captured(2).toUpper();
        if (!alias.isEmpty() && !notAliases.contains(alias))
            tableOf.insert(alias, table);
    }
    static const QRegularExpression natural(QStringLiteral("([A-Z0-9_$]+) (?:NATURAL|ORDER )"));
    QStringList scanned;
    for (auto it = natural.globalMatch(plan.toUpper()); it.hasNext();) {
        const QString table = tableOf.value(it.next().captured(1));
        if (caseTables().contains(table))
            scanned << table;
    }
    return scanned;
}

// A statement breaks the rule when it takes values (one household, one person, one name)
// and its plan reads a case table whole. Statements without values (the household list
// over all households) and the layout upgrade on opening may read everything.
struct PlanCheck {
    QHash<QString, Database::PreparedStatement> seen;
    void record(const Database::PreparedStatement &statement)
    {
        if (!seen.contains(statement.sql))
            seen.insert(statement.sql, statement);
    }
    QStringList offences() const
    {
        QStringList found;
        for (const auto &statement : seen)
            if (statement.bound && !statement.upgrading && !scannedCaseTables(statement.sql, statement.plan).isEmpty())
                found << statement.sql + QStringLiteral("\n    ") + statement.plan;
        return found;
    }
};

// A file of the original layout with `HouseholdCount` households: five persons each (the
// central one, father, mother, a child, a related person whose relation source is the
// central one), three relation lines, two household and two person agency links and a
// recorded contact. Opened the way Harunire opens it, it is upgraded first.
void fillOffice(TestDatabase &t)
{
    t.db().execute(
        QStringLiteral(
            "EXECUTE BLOCK (N INTEGER = ?) AS DECLARE I INTEGER = 1; DECLARE P INTEGER; BEGIN "
            "WHILE (I <= N) DO BEGIN P = 5 * I - 4; "
            "INSERT INTO SETAI (ID, SETAI_ID, NAME, DATE_D) VALUES (:P, :P, '世帯' || :I, CURRENT_DATE); "
            "INSERT INTO CAST_D (ID, CAST_ID, SETAI_ID, MAIN, DEL_FLAG, NAME, SEX, CAST_SEL, PNT_X, PNT_Y, NAME_DISP) "
            "VALUES (:P, :P, :P, 1, 0, '本人' || :I, '男', 0, 380, 450, 1); "
            "INSERT INTO CAST_D (ID, CAST_ID, SETAI_ID, MAIN, NAME, SEX, CAST_SEL, PNT_X, PNT_Y) "
            "VALUES (:P + 1, :P + 1, :P, 0, '父' || :I, '男', 100, 263, 260); "
            "INSERT INTO CAST_D (ID, CAST_ID, SETAI_ID, MAIN, NAME, SEX, CAST_SEL, PNT_X, PNT_Y) "
            "VALUES (:P + 2, :P + 2, :P, 0, '母' || :I, '女', 200, 497, 260); "
            "INSERT INTO CAST_D (ID, CAST_ID, SETAI_ID, MAIN, NAME, SEX, CAST_SEL, PNT_X, PNT_Y) "
            "VALUES (:P + 3, :P + 3, :P, 0, '弟' || :I, '男', 1, 500, 450); "
            "INSERT INTO CAST_D (ID, CAST_ID, SETAI_ID, MAIN, NAME, CAST_SEL, PNT_X, PNT_Y, POINT_MOVE_FLAG, "
            "KANKEI_MOTO_ID_1, KANKEIMOTO_1) VALUES (:P + 4, :P + 4, :P, 0, '知人' || :I, -1, 120, 250, 1, :P, "
            "'本人'); "
            "INSERT INTO KANKEI_SETAI (ID, SETAI_ID, CAST_ID_1, CAST_ID_2, SEL) VALUES (3 * :I - 2, :P, :P, :P + 1, "
            "1); "
            "INSERT INTO KANKEI_SETAI (ID, SETAI_ID, CAST_ID_1, CAST_ID_2, SEL) VALUES (3 * :I - 1, :P, :P, :P + 2, "
            "2); "
            "INSERT INTO KANKEI_SETAI (ID, SETAI_ID, CAST_ID_1, CAST_ID_2, SEL) VALUES (3 * :I, :P, :P + 1, :P + 2, "
            "0); "
            "INSERT INTO KANKEI_KIKAN (ID, SETAI_ID, KIKANMEI, SEL, POS_X, POS_Y) VALUES (4 * :I, :P, '学校', 1, 200, "
            "100); "
            "INSERT INTO KANKEI_KIKAN (ID, SETAI_ID, KIKANMEI, SEL, POS_X, POS_Y) "
            "VALUES (4 * :I - 1, :P, '市役所', 2, 200, 300); "
            "INSERT INTO KANKEI_KIKAN_KOJIN (ID, CAST_ID, SETAI_ID, KIKANMEI, SEL, POS_X, POS_Y) "
            "VALUES (4 * :I - 2, :P, :P, '病院', 1, 1000, 750); "
            "INSERT INTO KANKEI_KIKAN_KOJIN (ID, CAST_ID, SETAI_ID, KIKANMEI, SEL, POS_X, POS_Y) "
            "VALUES (4 * :I - 3, :P + 1, :P, '学校', 3, 200, 100); "
            "INSERT INTO KIKAN (ID, SETAI_ID, CAST_ID, NAME) VALUES (:I, :P, :P, '病院'); "
            "I = I + 1; END END"),
        {HouseholdCount});
    for (const auto &[id, name] : {std::pair{1, "学校"}, {2, "病院"}, {3, "市役所"}})
        t.insert("KIKANMEI", {{"ID", id}, {"KIKANMEI", name}});
    t.reopen();
}

} // namespace

void TestPlans::theRuleFindsAScan()
{
    // The check itself: a lookup by a column without an index is found, by alias too; the
    // same lookup by an indexed column, the settings rows and the upgrade are not.
    TestDatabase t;
    PlanCheck check;
    t.db().setStatementRecorder([&](const Database::PreparedStatement &s) { check.record(s); });
    t.db().select("SELECT ID FROM KANKEI_KIKAN WHERE MEMO = ?", {"x"});
    t.db().select("SELECT c.ID FROM CAST_D c WHERE c.TEL = ? AND EXISTS (SELECT 1 FROM KANKEI_SETAI k WHERE "
                  "k.CAST_ID_1 = c.ID)",
                  {"1"});
    t.db().select("SELECT ID FROM CAST_D WHERE SETAI_ID = ? ORDER BY ID", {1});
    t.db().select("SELECT ID FROM KANKEI_KIKAN WHERE SETAI_ID = ? ORDER BY ID + 0", {1});
    t.db().select("SELECT ID FROM SYSTEM_DATA WHERE T_DATA1 = ?", {"x"});
    t.db().select("SELECT ID FROM SETAI ORDER BY ID");
    const QStringList offences = check.offences();
    QCOMPARE(offences.size(), 3);
    QVERIFY2(offences.join('\n').contains("KANKEI_KIKAN WHERE MEMO"), qPrintable(offences.join('\n')));
    QVERIFY2(offences.join('\n').contains("c.TEL"), qPrintable(offences.join('\n')));
    QVERIFY2(offences.join('\n').contains("ORDER BY ID\n"), qPrintable(offences.join('\n')));
    QCOMPARE(scannedCaseTables("SELECT c.ID FROM CAST_D c WHERE c.TEL = ?", "PLAN (C NATURAL)"), QStringList{"CAST_D"});
}

void TestPlans::everyActionFindsItsRowsThroughAnIndex()
{
    WindowHarness h(TestDatabase::Create::OriginalLayout);
    PlanCheck check;
    h.t.db().setStatementRecorder([&](const Database::PreparedStatement &s) { check.record(s); });
    fillOffice(h.t);
    Database &db = h.t.db();
    const QDateTime now(QDate(2026, 12, 12), QTime(10, 0));
    const QDate today = now.date();

    // The window: start (list, settings, the upgrade), a household, a person, the
    // diagram's moves, the ecomap, the report, the pictures, a new household, deletions.
    h.show();
    QCOMPARE(h.households()->count(), HouseholdCount);
    h.chooseHousehold(0);
    h.clickCanvas({380, 470});
    h.click("Button6");
    h.click("Image6");
    h.click("Image3");
    h.click("Button11");
    h.click("Button9");
    h.click("EcoMap_Dosp");
    h.click("Button12");
    QTest::mouseClick(h.find<QComboBox>("KIKAN1")->lineEdit(), Qt::LeftButton);
    h.click("Image18");
    h.click("Tyouhyou_Btn");
    h.ui.savePaths.push_back(h.t.folder() + "/report.csv");
    h.click("Button20");
    h.click("Image8");
    h.ui.savePaths.push_back(h.t.folder() + "/genogram.png");
    h.click("GazouSave");
    h.click("Haru_Crip");
    h.click("Image14");
    h.click("Image20");
    h.clickCanvas({380, 470});
    h.ui.answers.push_back(true);
    h.click("Del_BTN");
    h.createHousehold("新しい世帯");
    h.ui.answers.push_back(true);
    h.click("Button1");

    // The core, for what the window reaches only through dialogs and typing: household
    // 6 (persons 6 … 10) of the file.
    const int household = 6;
    QVERIFY(Households::exists(db, household));
    QVERIFY(GenogramLoader::loadScene(db, household, now, true));
    QVERIFY(EcomapLoader::loadScene(db, household, now));
    EcomapLoader::agencyList(db, household);
    EcomapLoader::recordedContacts(db, "病院");
    CsvReport::build(db, household, now);
    Relatives::add(db, {household}, {0, {380, 450}, 0, "父", "", true, "", false, false, false});
    Relatives::addOtherRelated(db, household, 6, today);
    QVERIFY(Members::load(db, 7));
    Members::save(db, household, 6, Members::load(db, 6)->details);
    Members::relationType(db, 6, 7);
    Members::setRelation(db, household, 6, 7, 2, "父");
    Members::setRelation(db, household, 6, 8, 5, "母");
    Members::setRelationSource(db, 10, 2, 7, "父");
    GenogramEditing::movePerson(db, 7, {300, 300});
    GenogramEditing::nudgePerson(db, 7, 5, 0);
    GenogramEditing::shiftHousehold(db, household, 0, 5);
    AgencyLinks::newLinkPosition(db, household, "病院");
    AgencyLinks::links(db, AgencyLinks::Owner::household(household));
    AgencyLinks::links(db, AgencyLinks::Owner::person(6));
    AgencyLinks::link(db, AgencyLinks::Owner::person(6), "病院");
    AgencyLinks::agency(db, "病院");
    AgencyLinks::commitHouseholdRow(db, household, "学校", "保育所", {"市役所"});
    AgencyLinks::commitPersonRow(db, household, 7, 2, "警察", {"学校"});
    AgencyLinks::syncPersonSlots(db, 7, {"学校", "警察"});
    AgencyLinks::setRelation(db, AgencyLinks::Owner::household(household), "市役所", 4);
    AgencyLinks::setRelation(db, AgencyLinks::Owner::person(7), "警察", 2);
    AgencyLinks::saveAgency(db, "警察", {"警察", "100-0001", "03", "東京", ""});
    AgencyLinks::saveMemo(db, AgencyLinks::Owner::person(7), "警察", "メモ");
    AgencyLinks::moveAgency(db, household, "学校", {400, 400});
    AgencyLinks::removePersonRow(db, 7, 2, "警察");
    AgencyLinks::removeHouseholdLink(db, household, "保育所");
    Members::remove(db, 9);
    Households::markDeleted(db, household);

    QVERIFY2(check.seen.size() > 40, qPrintable(QString::number(check.seen.size())));
    const QStringList offences = check.offences();
    QVERIFY2(offences.isEmpty(), qPrintable(offences.join('\n')));
}

QTEST_MAIN(TestPlans)
#include "tst_plans.moc"
