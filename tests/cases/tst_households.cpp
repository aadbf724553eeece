/*
 * Runs Households::create, list and markDeleted against a TestDatabase that each slot builds for
 * itself and expects to start empty, so the first ids are 1. The tests check four things: the ids
 * given to a household and its first person, where that person is placed, that refused input or a
 * failed insert leaves both CAST_D and SETAI untouched, and that deletion hides a household
 * without removing its rows. Two regressions pin the rule that a new id must be free in both
 * tables and must stay above ids used before.
 */
#include "TestDatabase.h"
#include "cases/Households.h"
#include "cases/Members.h"
#include "cases/Relatives.h"

#include <QTest>

namespace {
// A fixed day, so SETAI.DATE_D can be compared exactly; every create and addOtherRelated call
// takes it as the current date.
const QDate Today(2026, 12, 12);

// The parameter order is not NewHousehold's field order (name, kana, male, birth, parent). The
// birth date stays raw text so that tests can feed unparsable, impossible or era-form dates.
NewHousehold input(const QString &name, bool male = true, bool parent = false, const QString &birth = {})
{
    return NewHousehold{name, QStringLiteral("カナ"), male, birth, parent};
}
} // namespace

class TestHouseholds : public QObject {
    Q_OBJECT
private slots:
    void firstHouseholdGetsIdOne();
    void firstPersonPlacedByGenerationAndSex_data();
    void firstPersonPlacedByGenerationAndSex();
    void refusedInputStoresNothing_data();
    void refusedInputStoresNothing();
    void birthDateTypedInEraForm();
    void deletedHouseholdIsHiddenButKept();
    void householdIdSurvivesLaterPersons();
    void newIdIsFreeInBothTables();
    void failedCreationStoresNothing();
};

// The first person's CAST_D row shares the household's id in ID, CAST_ID and SETAI_ID and carries
// MAIN 1. With no birth text, B_DAY stays NULL.
void TestHouseholds::firstHouseholdGetsIdOne()
{
    TestDatabase t;
    QCOMPARE(Households::create(t.db(), input(QStringLiteral("山田")), Today), 1);
    const auto person = t.db().selectFirst(QStringLiteral("SELECT * FROM CAST_D"));
    QVERIFY(person);
    QCOMPARE(person->integer("ID"), 1);
    QCOMPARE(person->integer("CAST_ID"), 1);
    QCOMPARE(person->integer("SETAI_ID"), 1);
    QCOMPARE(person->integer("MAIN"), 1);
    QCOMPARE(person->integer("DEL_FLAG"), 0);
    QVERIFY(person->isNull("B_DAY"));
    const auto household = t.db().selectFirst(QStringLiteral("SELECT * FROM SETAI"));
    QVERIFY(household);
    QCOMPARE(household->integer("ID"), 1);
    QCOMPARE(household->integer("SETAI_ID"), 1);
    QCOMPARE(household->date("DATE_D"), Today);
    QCOMPARE(household->text("NAME"), QStringLiteral("山田"));

    // The second household gets id 2, and list returns it second, after 山田.
    QCOMPARE(Households::create(t.db(), input(QStringLiteral("佐藤")), Today), 2);
    const auto list = Households::list(t.db());
    QCOMPARE(list.size(), size_t(2));
    QCOMPARE(list[1].householdId, 2);
    QCOMPARE(list[1].name, QStringLiteral("佐藤"));
}

// Generation and sex set CAST_SEL (0 for a child, 100 for a father, 200 for a mother), the SEX
// text and the row height: 450 for a child, 260 for a parent. PNT_X is 380 in every row.
void TestHouseholds::firstPersonPlacedByGenerationAndSex_data()
{
    QTest::addColumn<bool>("parent");
    QTest::addColumn<bool>("male");
    QTest::addColumn<int>("castSel");
    QTest::addColumn<QString>("sex");
    QTest::addColumn<int>("y");
    QTest::newRow("child, boy") << false << true << 0 << QStringLiteral("男") << 450;
    QTest::newRow("child, girl") << false << false << 0 << QStringLiteral("女") << 450;
    QTest::newRow("parent, father") << true << true << 100 << QStringLiteral("男") << 260;
    QTest::newRow("parent, mother") << true << false << 200 << QStringLiteral("女") << 260;
}

void TestHouseholds::firstPersonPlacedByGenerationAndSex()
{
    QFETCH(bool, parent);
    QFETCH(bool, male);
    QFETCH(int, castSel);
    QFETCH(QString, sex);
    QFETCH(int, y);
    TestDatabase t;
    // The birth date is in slash form, and B_DAY must hold the parsed day.
    Households::create(t.db(), input(QStringLiteral("A"), male, parent, QStringLiteral("2015/4/1")), Today);
    const auto person = t.db().selectFirst(QStringLiteral("SELECT * FROM CAST_D"));
    QCOMPARE(person->integer("CAST_SEL"), castSel);
    QCOMPARE(person->text("SEX"), sex);
    QCOMPARE(person->integer("PNT_X"), 380);
    QCOMPARE(person->integer("PNT_Y"), y);
    QCOMPARE(person->date("B_DAY"), QDate(2015, 4, 1));
}

// The message is matched by containment. The empty-name row gives the whole sentence, while the
// date rows give only the word 生年月日. 2023 is not a leap year, so 2023/2/29 names no real day.
void TestHouseholds::refusedInputStoresNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("birth");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty name") << QString() << QString() << QStringLiteral("氏名を入力してください。");
    QTest::newRow("no date") << QStringLiteral("A") << QStringLiteral("きのう") << QStringLiteral("生年月日");
    QTest::newRow("no such day") << QStringLiteral("A") << QStringLiteral("2023/2/29") << QStringLiteral("生年月日");
}

void TestHouseholds::refusedInputStoresNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, birth);
    QFETCH(QString, message);
    TestDatabase t;
    // create must throw InputError; returning normally reaches QFAIL.
    try {
        Households::create(t.db(), input(name, true, false, birth), Today);
        QFAIL("accepted");
    } catch (const InputError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    // Neither table got a row, so the input is checked before anything is inserted.
    QVERIFY(t.db().select(QStringLiteral("SELECT ID FROM CAST_D")).empty());
    QVERIFY(t.db().select(QStringLiteral("SELECT ID FROM SETAI")).empty());
}

void TestHouseholds::birthDateTypedInEraForm()
{
    TestDatabase t;
    // An era-form date is accepted and stored as the Gregorian day 1989-01-08.
    Households::create(t.db(), input(QStringLiteral("A"), true, false, QStringLiteral("平成元年1月8日")), Today);
    QCOMPARE(t.db().selectFirst(QStringLiteral("SELECT B_DAY FROM CAST_D"))->date("B_DAY"), QDate(1989, 1, 8));
}

void TestHouseholds::deletedHouseholdIsHiddenButKept()
{
    TestDatabase t;
    const int first = Households::create(t.db(), input(QStringLiteral("山田")), Today);
    const int second = Households::create(t.db(), input(QStringLiteral("佐藤")), Today);
    // Deletion marks the first person's CAST_D row with DEL_FLAG 1, which drops the household from
    // list. The SETAI row stays, so two rows remain.
    Households::markDeleted(t.db(), first);
    const auto list = Households::list(t.db());
    QCOMPARE(list.size(), size_t(1));
    QCOMPARE(list.front().householdId, second);
    QCOMPARE(
        t.db().selectFirst(QStringLiteral("SELECT DEL_FLAG FROM CAST_D WHERE ID = ?"), {first})->integer("DEL_FLAG"),
        1);
    QCOMPARE(t.db().select(QStringLiteral("SELECT ID FROM SETAI")).size(), size_t(2));
    // With no household chosen nothing is marked.
    Households::markDeleted(t.db(), 0);
    QCOMPARE(Households::list(t.db()).size(), size_t(1));
}

// Regression: ids were the largest in use + 1, so a deleted person's id went to the next
// household, which then inherited the agency rows still kept under that id.
void TestHouseholds::householdIdSurvivesLaterPersons()
{
    TestDatabase t;
    const int id = Households::create(t.db(), input(QStringLiteral("山田")), Today);
    // A related person is added to household id, and a KIKAN row is attached to it. Removing the
    // person leaves an id that once carried data.
    const int other = Relatives::addOtherRelated(t.db(), id, id, Today);
    t.db().execute(QStringLiteral("INSERT INTO KIKAN (ID, SETAI_ID, CAST_ID, NAME) VALUES (1, ?, ?, '病院')"),
                   {id, other});
    Members::remove(t.db(), other);

    // The next household must receive an id above the removed person's, so it cannot pick up the
    // KIKAN row filed under that id.
    const int next = Households::create(t.db(), input(QStringLiteral("佐藤")), Today);
    QVERIFY2(next > other, qPrintable(QStringLiteral("%1 after %2").arg(next).arg(other)));
    // Persons added later do not take it either.
    QVERIFY(Relatives::addOtherRelated(t.db(), next, next, Today) > next);
    // The removed person's row is gone from CAST_D, and the first household's SETAI_ID is
    // unchanged.
    QCOMPARE(t.db().select(QStringLiteral("SELECT ID FROM CAST_D WHERE ID = ?"), {other}).size(), size_t(0));
    QCOMPARE(t.db().selectFirst(QStringLiteral("SELECT SETAI_ID FROM SETAI WHERE ID = ?"), {id})->integer("SETAI_ID"),
             id);
}

// Regression: with the first person of the last household deleted, the next household's
// person took that id and landed in the old household before SETAI refused the id.
void TestHouseholds::newIdIsFreeInBothTables()
{
    TestDatabase t;
    QCOMPARE(Households::create(t.db(), input(QStringLiteral("一")), Today), 1);
    QCOMPARE(Households::create(t.db(), input(QStringLiteral("二")), Today), 2);
    // Deleting CAST_D row 2 directly leaves SETAI row 2 in place. An id taken from CAST_D alone
    // would be 2 again and collide in SETAI, so the expected id is 3.
    t.db().execute(QStringLiteral("DELETE FROM CAST_D WHERE ID = 2"));
    QCOMPARE(Households::create(t.db(), input(QStringLiteral("三")), Today), 3);
    // Only persons 1 and 3 remain, and person 3 belongs to household 3, not to the old household
    // 2.
    const auto persons = t.db().select(QStringLiteral("SELECT ID, SETAI_ID, NAME FROM CAST_D ORDER BY ID"));
    QCOMPARE(persons.size(), size_t(2));
    QCOMPARE(persons[1].integer("SETAI_ID"), 3);
    QCOMPARE(persons[1].text("NAME"), QStringLiteral("三"));
    QCOMPARE(t.db().select(QStringLiteral("SELECT ID FROM SETAI")).size(), size_t(3));
}

// Regression: the person was committed before the household; a failure between the two
// left a person without its household.
void TestHouseholds::failedCreationStoresNothing()
{
    TestDatabase t;
    // The trigger makes every SETAI insert fail, which happens after the person insert. Both
    // tables being empty afterwards shows that the person insert was undone with the household's.
    t.db().execute(QStringLiteral("CREATE EXCEPTION NO_HOUSEHOLD 'refused'"));
    t.db().execute(QStringLiteral("CREATE TRIGGER SETAI_REFUSES FOR SETAI BEFORE INSERT AS BEGIN "
                                  "EXCEPTION NO_HOUSEHOLD; END"));
    try {
        Households::create(t.db(), input(QStringLiteral("山田")), Today);
        QFAIL("the refused household was reported as created");
    } catch (const DbError &e) {
        // The failure must reach the caller as a DbError whose message starts with the
        // household-creation sentence.
        QVERIFY2(e.message().startsWith(QStringLiteral("世帯を作成できませんでした。")), qPrintable(e.message()));
    }
    QVERIFY(t.db().select(QStringLiteral("SELECT ID FROM CAST_D")).empty());
    QVERIFY(t.db().select(QStringLiteral("SELECT ID FROM SETAI")).empty());
}

QTEST_GUILESS_MAIN(TestHouseholds)
#include "tst_households.moc"
