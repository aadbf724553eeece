/*
 * Checks how Relatives::add places a new family member on the household chart: the CAST_SEL code
 * it gets from the base person's code and the chosen relationship, where it is drawn, which sex is
 * stored, and when a full group refuses the addition. Each test builds a fresh Family: household 1
 * with a central child at (380, 450), plus a Relatives::Household value that is handed to add. The
 * stored row is then read back from CAST_D. Further tests cover the stored details, a household
 * made by Households::create, related persons outside the family with their free spots, and
 * impliedSex.
 */
#include "TestDatabase.h"
#include "cases/Households.h"
#include "cases/Relatives.h"

#include <QTest>

namespace {

// A row read back from CAST_D. x and y are invalid QVariants when the column is null, so an
// unplaced person can be told apart from one at 0.
struct Stored {
    int code;
    QVariant x;
    QVariant y;
    QString sex;
};

// A household (id 1) around a central child at (380, 450), as the window would hand it
// to the placement rules.
struct Family {
    TestDatabase t;
    // The last value is parentsRowY, which the table-driven test overrides for each row.
    Relatives::Household household{1, 363, 360, 0};

    Family()
    {
        t.insert("SETAI", {{"ID", 1}, {"SETAI_ID", 1}, {"NAME", "山田"}});
        person(0, 380, 450);
    }
    // Inserts a bare row without going through add, so tests can fill a group directly. The same
    // number serves as ID and CAST_ID.
    int person(int code, int x, int y)
    {
        // On an empty table COALESCE yields 1, so the central child is always id 1, which the
        // tests read as stored(1).
        const int id = t.db().selectFirst("SELECT COALESCE(MAX(ID), 0) + 1 AS N FROM CAST_D")->integer("N");
        t.insert("CAST_D",
                 {{"ID", id}, {"CAST_ID", id}, {"SETAI_ID", 1}, {"CAST_SEL", code}, {"PNT_X", x}, {"PNT_Y", y}});
        return id;
    }
    // Leaving male empty lets add pick the sex from the relationship itself.
    Relatives::Added add(int base, QPoint slot, int choice, std::optional<bool> male = {})
    {
        Relatives::NewMember member;
        member.baseCastSel = base;
        member.slot = slot;
        member.choice = choice;
        member.name = "新";
        member.male = male;
        return Relatives::add(t.db(), household, member);
    }
    Stored stored(int id)
    {
        const auto row = t.db().selectFirst("SELECT CAST_SEL, PNT_X, PNT_Y, SEX FROM CAST_D WHERE ID = ?", {id});
        if (!row)
            qFatal("no person %d", id);
        const auto value = [&](const char *column) {
            return row->isNull(column) ? QVariant() : QVariant(row->integer(column));
        };
        return {row->integer("CAST_SEL"), value("PNT_X"), value("PNT_Y"), row->text("SEX")};
    }
    int count() { return t.db().selectFirst("SELECT COUNT(*) AS N FROM CAST_D")->integer("N"); }
};

} // namespace

class TestRelatives : public QObject {
    Q_OBJECT
private slots:
    void placesByBaseAndChoice_data();
    void placesByBaseAndChoice();
    void childrenShareOneRowCentredUnderTheDescentLine();
    void parentsSiblingsLineUpOutwards();
    void otherWivesTakeTheFirstFreeSlot();
    void fullGroupsAreRefused_data();
    void fullGroupsAreRefused();
    void childOfPartnerCountsItsSiblings();
    void detailsOfTheNewPerson();
    void firstChildOfAParentGenerationHousehold();
    void relatedPersonOutsideTheFamily();
    void sexImpliedByTheRelationship_data();
    void sexImpliedByTheRelationship();
};

// parentsRow goes into household.parentsRowY. With 255 the mother lands at y 255, while rows with
// 0 put the parents' generation at 260.
void TestRelatives::placesByBaseAndChoice_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<QPoint>("slot");
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("parentsRow");
    QTest::addColumn<int>("code");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("sex");
    QTest::newRow("father of the child") << 0 << QPoint(380, 450) << 0 << 0 << 100 << QPoint(263, 260) << "男";
    QTest::newRow("mother on the father's row") << 0 << QPoint(380, 450) << 1 << 255 << 200 << QPoint(463, 255) << "女";
    // The father's parents sit 50 either side of his x: 263 - 50 = 213 and 263 + 50 = 313, at y
    // 80.
    QTest::newRow("father's father") << 100 << QPoint(263, 260) << 2 << 0 << 300 << QPoint(213, 80) << "男";
    QTest::newRow("father's mother") << 100 << QPoint(263, 260) << 3 << 0 << 400 << QPoint(313, 80) << "女";
    QTest::newRow("father's wife") << 100 << QPoint(263, 260) << 5 << 0 << 200 << QPoint(463, 260) << "女";
    QTest::newRow("mother's father") << 200 << QPoint(463, 260) << 2 << 0 << 500 << QPoint(413, 80) << "男";
    QTest::newRow("mother's husband") << 200 << QPoint(463, 260) << 5 << 0 << 100 << QPoint(263, 260) << "男";
    QTest::newRow("first husband of the mother")
        << 200 << QPoint(463, 260) << 0 << 0 << 210 << QPoint(563, 260) << "男";
    // The wife's partner sits 75 left of and 75 above the wife at 163: (88, 185). The husband's
    // partner sits 75 to the right of 563: (638, 185).
    QTest::newRow("partner of the father's wife")
        << 110 << QPoint(163, 260) << 0 << 0 << 1100 << QPoint(88, 185) << "男";
    QTest::newRow("partner of the mother's husband")
        << 210 << QPoint(563, 260) << 0 << 0 << 2100 << QPoint(638, 185) << "女";
    // Great-grandparents sit 35 outward and 120 above their base: 213 - 35 = 178, 513 + 35 = 548,
    // and y 80 - 120 = -40.
    QTest::newRow("great-grandfather") << 300 << QPoint(213, 80) << 0 << 0 << 301 << QPoint(178, -40) << "男";
    QTest::newRow("great-grandmother") << 600 << QPoint(513, 80) << 1 << 0 << 602 << QPoint(548, -40) << "女";
    // Regression: a child whose sex nobody gave was stored as a girl.
    QTest::newRow("child of a wife's partner") << 1100 << QPoint(88, 185) << 0 << 0 << 1101 << QPoint(128, 360) << "";
    QTest::newRow("child of a husband's partner")
        << 2100 << QPoint(638, 185) << 0 << 0 << 2101 << QPoint(598, 360) << "";
}

// Each row runs twice: once with no sex given, checking code, point and implied sex, and once in a
// fresh fixture with the opposite sex button pressed.
void TestRelatives::placesByBaseAndChoice()
{
    QFETCH(int, base);
    QFETCH(QPoint, slot);
    QFETCH(int, choice);
    QFETCH(int, parentsRow);
    QFETCH(int, code);
    QFETCH(QPoint, at);
    QFETCH(QString, sex);
    Family f;
    f.household.parentsRowY = parentsRow;
    const auto added = f.add(base, slot, choice);
    QVERIFY(added.refusal.isEmpty());
    const Stored s = f.stored(added.castId);
    QCOMPARE(s.code, code);
    QCOMPARE(QPoint(s.x.toInt(), s.y.toInt()), at);
    QCOMPARE(s.sex, sex);
    // A pressed sex button decides in every case: press the other one.
    Family g;
    g.household.parentsRowY = parentsRow;
    // Where no sex is implied the expected value is empty, so male is pressed.
    const bool pressMale = sex != "男";
    QCOMPARE(g.stored(g.add(base, slot, choice, pressMale).castId).sex, QString(pressMale ? "男" : "女"));
}

// Children share code 0 and one row whose centre stays at x 363. Two children sit at 323 and 403,
// three at 288, 363 and 438, and four at 363 ± 115 on the outside.
void TestRelatives::childrenShareOneRowCentredUnderTheDescentLine()
{
    Family f;
    // Choice 2 from the child adds a sibling. The pressed male button is what gives it a sex.
    const int second = f.add(0, {380, 450}, 2, true).castId;
    QCOMPARE(f.stored(1).x.toInt(), 323);
    QCOMPARE(f.stored(second).x.toInt(), 403);
    QCOMPARE(f.stored(second).y.toInt(), 450);
    QCOMPARE(f.stored(second).code, 0);
    QCOMPARE(f.stored(second).sex, QString("男"));

    const int third = f.add(0, {323, 450}, 2).castId;
    QCOMPARE(f.stored(1).x.toInt(), 288);
    QCOMPARE(f.stored(second).x.toInt(), 363);
    QCOMPARE(f.stored(third).x.toInt(), 438);

    // From a parent: 子ども joins the same row.
    const int father = f.add(0, {288, 450}, 0).castId;
    // Choice 4 from the father adds a child, which spreads the shared row to four.
    const int fourth = f.add(100, QPoint(263, 260), 4).castId;
    QCOMPARE(f.stored(father).code, 100);
    QCOMPARE(f.stored(fourth).x.toInt(), 363 + 115);
    QCOMPARE(f.stored(1).x.toInt(), 363 - 115);

    // The tenth child is stored without a position; the others stay where they were.
    for (int i = 0; i < 5; ++i)
        f.add(0, {380, 450}, 2);
    // Saved so the test can show that adding a tenth moves nobody.
    const QVariant ninthX = f.stored(1).x;
    const int tenth = f.add(0, {380, 450}, 2).castId;
    QCOMPARE(f.stored(tenth).code, 0);
    QVERIFY(!f.stored(tenth).x.isValid());
    QVERIFY(!f.stored(tenth).y.isValid());
    QCOMPARE(f.stored(1).x, ninthX);
}

// The father's siblings get 101 and 102 and run leftward, 50 and then 80 further out from 263. The
// mother's sibling gets 201 at 463 + 50 = 513. All of them sit at y 190.
void TestRelatives::parentsSiblingsLineUpOutwards()
{
    Family f;
    const int first = f.add(100, {263, 260}, 1).castId;
    const int second = f.add(100, {263, 260}, 1).castId;
    const int aunt = f.add(200, {463, 260}, 1).castId;
    QCOMPARE(f.stored(first).code, 101);
    QCOMPARE(f.stored(second).code, 102);
    QCOMPARE(QPoint(f.stored(first).x.toInt(), f.stored(first).y.toInt()), QPoint(213, 190));
    QCOMPARE(f.stored(second).x.toInt(), 133);
    QCOMPARE(f.stored(aunt).code, 201);
    QCOMPARE(QPoint(f.stored(aunt).x.toInt(), f.stored(aunt).y.toInt()), QPoint(513, 190));
}

// Wives get 110, 120 and 130, each 100 to the left of the one before (163, 63, -37), at y 260.
// Once 120 is deleted, the next wife takes 120 and x 63 again instead of 140.
void TestRelatives::otherWivesTakeTheFirstFreeSlot()
{
    Family f;
    const int w1 = f.add(100, {263, 260}, 0).castId;
    const int w2 = f.add(100, {263, 260}, 0).castId;
    const int w3 = f.add(100, {263, 260}, 0).castId;
    QCOMPARE(f.stored(w1).code, 110);
    QCOMPARE(f.stored(w2).code, 120);
    QCOMPARE(f.stored(w3).code, 130);
    QCOMPARE(f.stored(w1).x.toInt(), 163);
    QCOMPARE(f.stored(w2).x.toInt(), 63);
    QCOMPARE(f.stored(w3).x.toInt(), -37);
    QCOMPARE(f.stored(w3).y.toInt(), 260);
    QCOMPARE(f.stored(w3).sex, QString("女"));
    f.t.db().execute("DELETE FROM CAST_D WHERE ID = ?", {w2});
    const int again = f.add(100, {263, 260}, 0).castId;
    QCOMPARE(f.stored(again).code, 120);
    QCOMPARE(f.stored(again).x.toInt(), 63);
}

void TestRelatives::fullGroupsAreRefused_data()
{
    // Nine existing codes, first + step * i, fill a group, so the tenth add must be refused.
    QTest::addColumn<int>("first"); // the group's first code
    QTest::addColumn<int>("step");  // between its codes
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("message");
    QTest::newRow("tenth wife of the father") << 110 << 10 << 100 << 0 << "児童の父親にこれ以上妻の設定はできません。";
    QTest::newRow("tenth husband of the mother")
        << 210 << 10 << 200 << 0 << "児童の母親にこれ以上妻の設定はできません。";
    QTest::newRow("tenth sibling of the father") << 101 << 1 << 100 << 1 << "これ以上追加できません。";
    QTest::newRow("tenth child of a wife") << 121 << 1 << 120 << 1 << "これ以上追加できません。";
}

void TestRelatives::fullGroupsAreRefused()
{
    QFETCH(int, first);
    QFETCH(int, step);
    QFETCH(int, base);
    QFETCH(int, choice);
    QFETCH(QString, message);
    Family f;
    for (int i = 0; i < 9; ++i)
        f.person(first + step * i, 100, 100);
    const int before = f.count();
    const auto added = f.add(base, {263, 260}, choice);
    QCOMPARE(added.refusal, message);
    QCOMPARE(added.castId, 0);
    // A refusal returns castId 0 and writes no row.
    QCOMPARE(f.count(), before);
}

void TestRelatives::childOfPartnerCountsItsSiblings()
{
    Family f;
    // With 121 and 122 already stored, the new child of partner 120 is numbered 123. It is placed
    // at 63 + 50 - 150 = -37, y 360.
    f.person(120, 63, 260);
    f.person(121, 0, 0);
    f.person(122, 0, 0);
    const int child = f.add(120, {63, 260}, 1).castId;
    QCOMPARE(f.stored(child).code, 123);
    QCOMPARE(QPoint(f.stored(child).x.toInt(), f.stored(child).y.toInt()), QPoint(63 + 50 - 150, 360));
}

void TestRelatives::detailsOfTheNewPerson()
{
    Family f;
    Relatives::NewMember member;
    member.baseCastSel = 0;
    member.slot = {380, 450};
    member.choice = 1;
    member.name = "O'Hara";
    member.kana = "オハラ";
    member.birthDate = "1985/04/01";
    member.divorced = true;
    member.detailsUnknown = true;
    // Choice 1 from the child adds the mother, so ZOKUGAR becomes 母親. NAME_DISP comes out as 1
    // even though it was never set.
    const int id = Relatives::add(f.t.db(), f.household, member).castId;
    const auto row = f.t.db().selectFirst("SELECT * FROM CAST_D WHERE ID = ?", {id});
    QCOMPARE(row->text("NAME"), QString("O'Hara"));
    QCOMPARE(row->text("ZOKUGAR"), QString("母親"));
    QCOMPARE(row->date("B_DAY"), QDate(1985, 4, 1));
    QCOMPARE(row->integer("RIKON_FLAG"), 1);
    QCOMPARE(row->integer("BEKKYO_FLAG"), 0);
    QCOMPARE(row->integer("SYOUSAIFUMEI_FLAG"), 1);
    QCOMPARE(row->integer("NAME_DISP"), 1);
    QCOMPARE(row->integer("SETAI_ID"), 1);
    QCOMPARE(row->integer("CAST_ID"), id);

    // February 30 throws InputError. The count stays at 2, the child and the mother, so no row is
    // left behind.
    member.birthDate = "1985/02/30";
    QVERIFY_THROWS_EXCEPTION(InputError, Relatives::add(f.t.db(), f.household, member));
    QCOMPARE(f.count(), 2);
}

void TestRelatives::firstChildOfAParentGenerationHousehold()
{
    TestDatabase t;
    // In this household, a child added from the mother takes x 363 from the Household value and
    // lands on y 450.
    Households::create(t.db(), {"母", "", false, "", true}, QDate(2026, 12, 12));
    Relatives::NewMember member;
    member.baseCastSel = 200;
    member.slot = {380, 260};
    member.choice = 4;
    const int child = Relatives::add(t.db(), {1, 363, 360, 260}, member).castId;
    const auto row = t.db().selectFirst("SELECT PNT_X, PNT_Y FROM CAST_D WHERE ID = ?", {child});
    QCOMPARE(row->integer("PNT_X"), 363);
    QCOMPARE(row->integer("PNT_Y"), 450);
}

void TestRelatives::relatedPersonOutsideTheFamily()
{
    Family f;
    const int id = Relatives::addOtherRelated(f.t.db(), 1, 1, QDate(2026, 12, 12));
    const auto row = f.t.db().selectFirst("SELECT * FROM CAST_D WHERE ID = ?", {id});
    // An outside related person gets code -1 and the first spot (120, 250).
    QCOMPARE(row->integer("CAST_SEL"), -1);
    QCOMPARE(row->integer("PNT_X"), 120);
    QCOMPARE(row->integer("PNT_Y"), 250);
    QCOMPARE(row->integer("POINT_MOVE_FLAG"), 1);
    QCOMPARE(row->text("ZOKUGAR"), QString("その他"));
    QCOMPARE(row->date("DATE_D"), QDate(2026, 12, 12));
    QCOMPARE(row->integer("MAIN_ID"), 1);
    QCOMPARE(row->text("NAME"), QString());
    // Codes 0 and 1100 can be a base, while 101 and -1 cannot.
    QVERIFY(Relatives::canServeAsBase(0));
    QVERIFY(Relatives::canServeAsBase(1100));
    QVERIFY(!Relatives::canServeAsBase(101));
    QVERIFY(!Relatives::canServeAsBase(-1));

    // Regression: a second related person landed exactly on the first. Each new one takes
    // the next spot below that covers no one, then the next column.
    const int second = Relatives::addOtherRelated(f.t.db(), 1, 1, QDate(2026, 12, 12));
    const auto at = [&](int person) {
        const auto r = f.t.db().selectFirst("SELECT PNT_X, PNT_Y FROM CAST_D WHERE ID = ?", {person});
        return QPoint(r->integer("PNT_X"), r->integer("PNT_Y"));
    };
    // The next spot down is 60 lower. In the first list, (130, 240) covers 250 and (100, 330)
    // covers 310 and 370, so 430 is the first free one.
    QCOMPARE(at(second), QPoint(120, 310));
    QCOMPARE(Relatives::freeSpotForOtherRelated({{130, 240}, {100, 330}}), QPoint(120, 430));
    // Five taken spots from 250 to 490 fill the column, so the search moves 60 right to (180,
    // 250).
    QCOMPARE(Relatives::freeSpotForOtherRelated({{120, 250}, {120, 310}, {120, 370}, {120, 430}, {120, 490}}),
             QPoint(180, 250));
    // People 50 away on an axis do not cover (120, 250), while 20 or 40 away do.
    QCOMPARE(Relatives::freeSpotForOtherRelated({{170, 250}, {70, 300}}), QPoint(120, 250)); // 50 apart: free
}

// Siblings of the child, children of the father and children of a partner imply no sex.
void TestRelatives::sexImpliedByTheRelationship_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("implied");
    QTest::newRow("父親") << 0 << 0 << "男";
    QTest::newRow("母親") << 0 << 1 << "女";
    QTest::newRow("兄弟(姉妹)") << 0 << 2 << "";
    QTest::newRow("妻(内縁含)") << 100 << 0 << "女";
    QTest::newRow("子ども of the father") << 100 << 4 << "";
    QTest::newRow("妻") << 100 << 5 << "女";
    QTest::newRow("夫") << 200 << 5 << "男";
    QTest::newRow("夫(内縁含) of a wife") << 110 << 0 << "男";
    QTest::newRow("妻(内縁含) of a husband") << 210 << 0 << "女";
    QTest::newRow("母親 of a grandfather") << 300 << 1 << "女";
    QTest::newRow("子ども of a partner") << 1100 << 0 << "";
}

void TestRelatives::sexImpliedByTheRelationship()
{
    QFETCH(int, base);
    QFETCH(int, choice);
    QFETCH(QString, implied);
    const std::optional<bool> male = Relatives::impliedSex(base, choice);
    // An empty optional maps to an empty string, true to 男 and false to 女.
    QCOMPARE(!male ? QString() : *male ? QString("男") : QString("女"), implied);
}

QTEST_GUILESS_MAIN(TestRelatives)
#include "tst_relatives.moc"
