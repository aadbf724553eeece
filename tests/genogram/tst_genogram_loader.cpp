/*
 * Checks how the genogram loader, the ecomap loader, the CSV report and the editing helpers read
 * and write household 1's persons, relation lines and agency links. Each test fills a TestDatabase
 * row by row, usually through the Household fixture, then loads a scene and compares the fields
 * the drawings use. Ages and era dates are computed against the fixed instant Now, so the
 * expectations do not move with the clock. The data-driven tests pair each `_data` table with a
 * test body that fetches one row at a time.
 */
#include "TestDatabase.h"
#include "cases/Members.h"
#include "dates/Age.h"
#include "dates/JapaneseEra.h"
#include "ecomap/EcomapLoader.h"
#include "genogram/GenogramEditing.h"
#include "genogram/GenogramLoader.h"
#include "output/CsvReport.h"

#include <QTest>

namespace {

// Every load and age calculation below uses this instant, so a birth date of
// Now.date().addDays(-1461) is always exactly 4 x 365.25 days old.
const QDateTime Now(QDate(2026, 12, 12), QTime(0, 0));

// A household with id 1 whose persons are added by the test.
struct Household {
    TestDatabase t;
    // Person rows name SETAI_ID 1, so this household row must exist before any load.
    Household() { t.insert("SETAI", {{"ID", 1}, {"SETAI_ID", 1}, {"NAME", "山田"}, {"DATE_D", QDate(2026, 12, 12)}}); }
    int add(int code, int x, int y, QVariantMap more = {})
    {
        // COALESCE makes the first id 1 on an empty table; later ids are one past the largest, so
        // ids follow insertion order and persons load in that order.
        const int id = t.db().selectFirst("SELECT COALESCE(MAX(ID), 0) + 1 AS N FROM CAST_D")->integer("N");
        // CAST_ID is set equal to ID, so the returned id also serves as the person number that
        // relation rows refer to.
        QVariantMap row{{"ID", id}, {"CAST_ID", id}, {"SETAI_ID", 1}, {"CAST_SEL", code}, {"PNT_X", x}, {"PNT_Y", y}};
        // QVariantMap::insert(map) replaces keys that are already present, so extra columns given
        // by a test can override the defaults above.
        row.insert(more);
        t.insert("CAST_D", row);
        return id;
    }
    GenogramScene load(bool alignRows = false)
    {
        // With alignRows false, persons keep their stored y; true applies the row alignment tested
        // in rowAlignment.
        auto data = GenogramLoader::loadScene(t.db(), 1, Now, alignRows);
        if (!data)
            qFatal("household 1 not loaded");
        return *data;
    }
};

} // namespace

class TestGenogramLoader : public QObject {
    Q_OBJECT
private slots:
    void loadsEveryPersonAsTheDrawingsSeeIt();
    void reportAndDrawingsShowTheSameRows();
    void ageCountsYearsOf36525Days_data();
    void ageCountsYearsOf36525Days();
    void rowAlignment_data();
    void rowAlignment();
    void extentWidensAroundPersons();
    void relationLinesResolvedWithinTheHousehold();
    void editsRepairRelationStarts();
    void registrationDateInTheEra_data();
    void registrationDateInTheEra();
    void memberListItemsAndUnknownHousehold();
};

void TestGenogramLoader::loadsEveryPersonAsTheDrawingsSeeIt()
{
    Household h;
    // NAME_DISP 0 hides the name, so both name and targetName come back empty, and SIBOU_FLAG 1
    // gives the grey fill instead of white.
    h.add(0, 380, 450, {{"NAME", "太郎"}, {"NAME_DISP", 0}, {"MAIN", 1}, {"SINKEN", 2}, {"SIBOU_FLAG", 1}});
    // The same SINKEN 2 as the child yet custody -1 is expected, so custody depends on the
    // person's code as well as the stored value.
    h.add(100, 263, 260, {{"NAME", "一郎"}, {"NAME_DISP", 1}, {"SINKEN", 2}, {"RIKON_FLAG", 1}});
    h.add(111, 150, 450, {{"SINKEN", 1}, {"KANKEI_MOTO_ID_1", 5}});
    h.add(-1, 600, 300, {{"KANKEI_MOTO_ID_1", 1}, {"KANKEI_MOTO_ID_2", 2}, {"TYUSYAKU", "友人"}});
    // 4 persons plus 41 fillers make 45; the last filler (i = 40) has x = 400, which persons[44]
    // checks.
    for (int i = 0; i < 41; ++i)
        h.add(5, 10 * i, 600);
    const GenogramScene data = h.load();

    QCOMPARE(data.personCount(), 45); // no cap at 41
    const DrawnPerson &child = data.persons[0];
    QCOMPARE(child.name, QString());
    QCOMPARE(data.targetName(), QString());
    QVERIFY(child.central);
    QCOMPARE(child.custody, 2);
    QCOMPARE(child.fill, 0xFFCFCFCFu);
    QCOMPARE(child.age, -1);
    const DrawnPerson &father = data.persons[1];
    QCOMPARE(father.name, QStringLiteral("一郎"));
    QCOMPARE(father.custody, -1);
    QVERIFY(father.divorced);
    QCOMPARE(father.fill, 0xFFFFFFFFu);
    QCOMPARE(data.persons[2].custody, 1);
    QCOMPARE(data.persons[2].relationSource1, 0); // read for related persons only
    const DrawnPerson &related = data.persons[3];
    QCOMPARE(related.relationSource1, 1);
    QCOMPARE(related.relationSource2, 2);
    QCOMPARE(related.annotation, QStringLiteral("友人"));
    QCOMPARE(data.persons[44].x, 400);
}

void TestGenogramLoader::ageCountsYearsOf36525Days_data()
{
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<int>("age");
    QTest::newRow("born today") << Now.date() << 0;
    // 1460 days is about 3.997 years of 365.25 days, so the whole years are truncated to 3; 1461
    // days is exactly 4.
    QTest::newRow("one day short of 4 x 365.25 days") << Now.date().addDays(-1460) << 3;
    QTest::newRow("exactly 4 x 365.25 days") << Now.date().addDays(-1461) << 4;
    QTest::newRow("no birth date") << QDate() << -1;
    // Regression: the difference was taken as an absolute value, so 2100 gave an age.
    QTest::newRow("born tomorrow") << Now.date().addDays(1) << -1;
    QTest::newRow("born in 2100") << QDate(2100, 1, 1) << -1;
}

void TestGenogramLoader::ageCountsYearsOf36525Days()
{
    QFETCH(QDate, birth);
    QFETCH(int, age);
    // Both the free function and the loaded person must give the same age for each row.
    QCOMPARE(ageOn(birth, Now), age);
    Household h;
    // A null variant typed as QDate stores NULL in B_DAY rather than an invalid date value.
    h.add(0, 380, 450, {{"B_DAY", birth.isValid() ? QVariant(birth) : QVariant(QMetaType::fromType<QDate>())}});
    QCOMPARE(h.load().persons[0].age, age);
}

void TestGenogramLoader::rowAlignment_data()
{
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QList<int>>("storedY");
    QTest::addColumn<QList<int>>("alignedY");
    // The uncle's expected row lies 50 above the father's row known when it is read; with no
    // parent yet that row is 0, so 0 - 50 = -50.
    QTest::newRow("uncle before any parent") << QList<int>{101, 100} << QList<int>{200, 260} << QList<int>{-50, 260};
    QTest::newRow("uncle after the father")
        << QList<int>{100, 101, 201} << QList<int>{260, 230, 240} << QList<int>{260, 210, 210};
    QTest::newRow("children on the first child's row")
        << QList<int>{0, 1, 2} << QList<int>{450, 470, 430} << QList<int>{450, 450, 450};
    QTest::newRow("other wives and husbands 2 above the parents")
        << QList<int>{200, 110, 210, 120} << QList<int>{262, 300, 250, 280} << QList<int>{262, 260, 260, 260};
    QTest::newRow("partners of other husbands follow, their children the last")
        << QList<int>{200, 210, 2100, 2101, 2102} << QList<int>{260, 250, 240, 400, 420}
        << QList<int>{260, 258, 256, 400, 420};
    QTest::newRow("partner of an other wife stays at 0") << QList<int>{1100} << QList<int>{255} << QList<int>{0};
    QTest::newRow("codes outside every group keep their y")
        << QList<int>{3000, 700} << QList<int>{123, 321} << QList<int>{123, 321};
}

void TestGenogramLoader::rowAlignment()
{
    QFETCH(QList<int>, codes);
    QFETCH(QList<int>, storedY);
    QFETCH(QList<int>, alignedY);
    Household h;
    for (qsizetype i = 0; i < codes.size(); ++i)
        h.add(codes[i], 100 + 60 * int(i), storedY[i]);
    const GenogramScene aligned = h.load(true);
    // Loading the same rows again without alignment still gives the stored y, so alignment changes
    // only the loaded scene.
    const GenogramScene stored = h.load(false);
    for (qsizetype i = 0; i < codes.size(); ++i) {
        QCOMPARE(aligned.persons[size_t(i)].y, alignedY[i]);
        QCOMPARE(stored.persons[size_t(i)].y, storedY[i]);
    }
}

void TestGenogramLoader::extentWidensAroundPersons()
{
    Household h;
    h.add(0, 100, 200);
    h.add(1, 300, 400);
    const Extent extent = h.load().extent;
    // With one person at (100, 200) and one at (300, 400), the margins are 60 at the left and
    // right, 30 at the top and 80 at the bottom: 40, 170, 360, 480.
    QCOMPARE(extent.Left, 40);
    QCOMPARE(extent.Top, 170);
    QCOMPARE(extent.Right, 360);
    QCOMPARE(extent.Bottom, 480);

    // A person within the margin of an earlier one widens the bounds too: the father 60
    // units left of the first child, a grandmother 20 units right of the mother.
    Household family;
    family.add(0, 323, 450);
    family.add(100, 263, 260);
    family.add(200, 463, 260);
    family.add(600, 483, 240);
    // The bounds come from the extremes across all persons: x 263 and 483, y 240 and 450, widened
    // by the same margins.
    const Extent widened = family.load().extent;
    QCOMPARE(widened.Left, 263 - 60);
    QCOMPARE(widened.Top, 240 - 30);
    QCOMPARE(widened.Right, 483 + 60);
    QCOMPARE(widened.Bottom, 450 + 80);
}

void TestGenogramLoader::relationLinesResolvedWithinTheHousehold()
{
    Household h;
    const int a = h.add(0, 380, 450);
    const int b = h.add(100, 263, 260);
    const int moved = h.add(200, -20, 260);
    const int unplaced = h.add(1, 0, 0);
    // A NULL PNT_X leaves the person without a position, so any line touching it is dropped.
    h.t.db().execute("UPDATE CAST_D SET PNT_X = NULL WHERE ID = ?", {unplaced});
    // The first argument is the household, so this person belongs to household 99 and its line is
    // left out of household 1's scene.
    const int stranger = h.t.insertPerson(99, 0, 10, 10);
    auto relate = [&](int first, int second, int sel) {
        h.t.insert("KANKEI_SETAI", {{"SETAI_ID", 1}, {"CAST_ID_1", first}, {"CAST_ID_2", second}, {"SEL", sel}});
    };
    relate(b, a, 0);        // stored in either order
    relate(moved, a, 2);    // the line starts at 100 where the position is negative
    relate(a, unplaced, 1); // no position: skipped
    relate(a, stranger, 1); // another household's person: skipped
    const GenogramScene data = h.load();

    // Of the four stored relations, only the two between placed persons of household 1 remain.
    QCOMPARE(data.relations.size(), size_t(2));
    QCOMPARE(data.relations[0].sel, 0);
    // The stored first person (b) stays first even though its code comes after a's.
    QCOMPARE(data.relations[0].first, QPoint(263, 260));
    QCOMPARE(data.relations[0].second, QPoint(380, 450));
    // The genogram starts the line at 100 where the position is negative; the ecomap
    // draws the stored position.
    QCOMPARE(data.relations[1].repairedFirst(), QPoint(100, 260));
    QCOMPARE(data.relations[1].first, QPoint(-20, 260));
    // Loading reads only: the person stays where it is stored.
    QCOMPARE(data.persons[2].x, -20);
    QCOMPARE(h.t.db().selectFirst("SELECT PNT_X FROM CAST_D WHERE ID = ?", {moved})->integer("PNT_X"), -20);
}

// The edits that can leave the first person of a relation line off the canvas store the
// line's start instead; persons without a line keep their place.
void TestGenogramLoader::editsRepairRelationStarts()
{
    Household h;
    const int a = h.add(0, 380, 450);
    const int b = h.add(200, 5, 20);
    const int loner = h.add(100, 5, 20);
    Members::setRelation(h.t.db(), 1, b, a, 1, "");
    GenogramEditing::nudgePerson(h.t.db(), b, -10, 0);
    GenogramEditing::nudgePerson(h.t.db(), loner, -10, 0);
    // Reads the stored position fresh after each edit, so every check sees what was written.
    const auto x = [&](int id) { return h.t.db().selectFirst("SELECT PNT_X, PNT_Y FROM CAST_D WHERE ID = ?", {id}); };
    // b is the first person of a line; nudging it from 5 to -5 puts it off the canvas, so 100 is
    // stored instead.
    QCOMPARE(x(b)->integer("PNT_X"), 100);
    // The loner has no line and keeps the negative x that the nudge produced.
    QCOMPARE(x(loner)->integer("PNT_X"), -5);
    GenogramEditing::shiftHousehold(h.t.db(), 1, 0, -30);
    // Shifting by -30 takes b's y from 20 to -10, which again becomes 100, while the loner's -10
    // is kept.
    QCOMPARE(x(b)->integer("PNT_Y"), 100);
    QCOMPARE(x(loner)->integer("PNT_Y"), -10);
    // Storing a line whose first person stands off the canvas repairs it at once.
    Members::setRelation(h.t.db(), 1, loner, a, 0, "");
    QCOMPARE(QPoint(x(loner)->integer("PNT_X"), x(loner)->integer("PNT_Y")), QPoint(100, 100));

    // A move that would carry any position past its 16-bit column is refused whole.
    h.t.db().execute("UPDATE CAST_D SET PNT_X = 32760 WHERE ID = ?", {a});
    // 32760 + 15 and 32760 + 10 both pass 32767, the largest value in a signed 16-bit column, so
    // each call throws and nothing moves.
    QVERIFY_THROWS_EXCEPTION(InputError, GenogramEditing::shiftHousehold(h.t.db(), 1, 15, 0));
    QVERIFY_THROWS_EXCEPTION(InputError, GenogramEditing::nudgePerson(h.t.db(), a, 10, 0));
    QCOMPARE(x(a)->integer("PNT_X"), 32760);
    // b is checked too: the refused shift left every person of the household where it was.
    QCOMPARE(x(b)->integer("PNT_X"), 100);
    GenogramEditing::shiftHousehold(h.t.db(), 1, -15, 0);
    // A shift that stays in range still applies: 32760 - 15 = 32745.
    QCOMPARE(x(a)->integer("PNT_X"), 32745);
}

void TestGenogramLoader::registrationDateInTheEra_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    // The year inside the era is zero-padded to two digits, as are the month and the day.
    QTest::newRow("today") << QDate(2026, 12, 12) << "令和08年12月12日";
    QTest::newRow("first day of Reiwa") << QDate(2019, 5, 1) << "令和01年05月01日";
    QTest::newRow("last day of Showa") << QDate(1989, 1, 7) << "昭和64年01月07日";
    QTest::newRow("first day of Heisei") << QDate(1989, 1, 8) << "平成01年01月08日";
    QTest::newRow("no date") << QDate() << "";
    QTest::newRow("first day of Taika") << QDate(645, 7, 17) << "大化01年07月17日";
    // Regression: before the first era the year was counted backwards ("大化-643年").
    QTest::newRow("before any era") << QDate(2, 3, 4) << "02年03月04日";
    // Before the first era no era name is written, and the year is printed as it stands: 644, or
    // 02 for the year 2.
    QTest::newRow("the year before Taika") << QDate(644, 1, 1) << "644年01月01日";
}

void TestGenogramLoader::registrationDateInTheEra()
{
    QFETCH(QDate, date);
    QFETCH(QString, text);
    QCOMPARE(JapaneseEra::longDate(date), text);
}

void TestGenogramLoader::memberListItemsAndUnknownHousehold()
{
    Household h;
    // The apostrophe in the name must survive the round trip through the database unchanged.
    h.add(0, 380, 450, {{"NAME", "O'Hara"}, {"ZOKUGAR", "本人"}});
    h.add(100, 263, 260, {{"NAME", "一郎"}, {"ZOKUGAR", "父親"}});
    const auto members = h.load().members;
    QCOMPARE(members.size(), size_t(2));
    QCOMPARE(members[0].name, QString("O'Hara"));
    QCOMPARE(members[0].relationship, QString("本人"));
    QCOMPARE(members[0].castId, 1);
    QCOMPARE(members[1].name, QString("一郎"));
    QCOMPARE(members[1].castId, 2);
    QCOMPARE(h.load().registDate, QDate(2026, 12, 12));
    // A household id with no SETAI row gives an empty optional rather than an empty scene.
    QVERIFY(!GenogramLoader::loadScene(h.t.db(), 77, Now).has_value());
}

// Regression: the ecomap matched a person's links by CAST_D.ID and the report by CAST_ID,
// the report listed lines stored under another household, and persons sharing a CAST_ID got
// each other's lines. On a file from before the number was kept unique, the report and the
// two drawings now show the same lines and links.
void TestGenogramLoader::reportAndDrawingsShowTheSameRows()
{
    // Uses the original table layout so that shared CAST_ID numbers like the ones below can be
    // stored.
    TestDatabase t(TestDatabase::Create::OriginalLayout);
    t.insert("SETAI", {{"ID", 1}, {"SETAI_ID", 1}, {"NAME", "山田"}});
    t.insert("SETAI", {{"ID", 10}, {"SETAI_ID", 10}, {"NAME", "佐藤"}});
    struct Person {
        int id, castId, household;
        const char *name;
        QPoint at;
    };
    // 次郎 shares 花子's number in the household; 三郎 shares 太郎's in another one.
    for (const Person &p :
         {Person{1, 1, 1, "太郎", {380, 450}}, Person{2, 2, 1, "花子", {263, 260}}, Person{3, 2, 1, "次郎", {500, 260}},
          Person{10, 10, 10, "一郎", {380, 450}}, Person{11, 1, 10, "三郎", {263, 260}}})
        t.insert("CAST_D", {{"ID", p.id},
                            {"CAST_ID", p.castId},
                            {"SETAI_ID", p.household},
                            {"NAME", p.name},
                            {"NAME_DISP", 1},
                            {"CAST_SEL", p.id == p.household ? 0 : 100},
                            {"PNT_X", p.at.x()},
                            {"PNT_Y", p.at.y()},
                            {"MAIN", p.id == p.household ? 1 : 0}});
    const auto line = [&](int id, int household, int from, int to, int sel) {
        t.insert("KANKEI_SETAI", {{"ID", id},
                                  {"SETAI_ID", household},
                                  {"CAST_ID_1", from},
                                  {"CAST_ID_2", to},
                                  {"SEL", sel},
                                  {"KANKEISYA", QString::number(id)}});
    };
    line(1, 1, 1, 2, 1);
    line(2, 10, 1, 2, 2);  // under the other household, naming this one's persons
    // Recorded under household 10 from number 1; 太郎 also has number 1 but must not receive this
    // line.
    line(3, 10, 1, 10, 3); // 三郎's, by the number he shares with 太郎
    line(4, 1, 2, 1, 4);
    const auto link = [&](int id, int household, int castId, const char *name) {
        t.insert("KANKEI_KIKAN_KOJIN", {{"ID", id},
                                        {"SETAI_ID", household},
                                        {"CAST_ID", castId},
                                        {"KIKANMEI", name},
                                        {"SEL", 1},
                                        {"POS_X", 900},
                                        {"POS_Y", 100}});
    };
    link(1, 1, 2, "学校");
    link(2, 10, 1, "病院");  // 三郎's
    // CAST_ID 3 is 次郎's row ID, not a person number, so the link is expected nowhere.
    link(3, 1, 3, "保育所"); // names 次郎's row ID, not a person number
    // Reopening the file brings the upgrade notice that is checked below.
    t.reopen();

    const QDateTime now(QDate(2026, 12, 12), QTime(10, 0));
    QStringList report;
    QString person;
    for (const CsvReport::Line &row : CsvReport::build(t.db(), 1, now)) {
        if (row.kind == CsvReport::Kind::Person)
            person = row.fields[0].section(u'(', 0, 0).remove(u'※');
        else if (row.kind == CsvReport::Kind::RelationLine)
            report << person + ": line " + row.fields[1];
        else if (row.kind == CsvReport::Kind::PersonAgency)
            report << row.fields[0] + ": " + row.fields[1];
    }
    QVERIFY(t.db().takeUpgradeNotice().contains("1, 2"));

    const auto scene = EcomapLoader::loadScene(t.db(), 1, now);
    QVERIFY(scene);
    // Maps each drawn position to the first person drawn there, so agency anchors can be turned
    // back into names.
    QHash<QPoint, QString> at;
    for (const DrawnPerson &p : scene->family.persons)
        if (!at.contains(QPoint(p.x, p.y)))
            at.insert(QPoint(p.x, p.y), p.name);
    QStringList drawn;
    for (const DrawnPerson &p : scene->family.persons)
        for (const RelationLine &r : scene->family.relations)
            if (r.first == QPoint(p.x, p.y))
                for (const Record &row : t.db().select("SELECT KANKEISYA FROM KANKEI_SETAI WHERE SEL = ?", {r.sel}))
                    drawn << p.name + ": line " + row.text("KANKEISYA");
    for (const DrawnAgency &agency : scene->agencies)
        if (!agency.ofHousehold)
            drawn << at.value(agency.anchor - EcomapCanvas::Origin - QPoint(0, 25)) + ": " + agency.name;
    report.sort();
    drawn.sort();
    QCOMPARE(report, drawn);
    QStringList expected{"太郎: line 1", "花子: line 4", "花子: 学校"};
    expected.sort();
    QCOMPARE(report, expected);
}

// Uses a main without a GUI application, as these tests only load and compare data and paint
// nothing.
QTEST_GUILESS_MAIN(TestGenogramLoader)
#include "tst_genogram_loader.moc"
