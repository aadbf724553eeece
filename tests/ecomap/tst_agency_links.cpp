#include "TestDatabase.h"
#include "ecomap/AgencyLinks.h"
#include "ecomap/EcomapLoader.h"

#include <QTest>

using namespace AgencyLinks;

namespace {

struct Household {
    TestDatabase t;
    const int id = t.insertHousehold("山田");
    const int child = id;
    const int father = t.insertPerson(id, 100, 263, 260, "一郎");

    // Every link of the household and its persons, as "name@owner sel (x,y)" in id order;
    // a link stored without a relation type shows "-".
    QStringList links()
    {
        QStringList rows;
        for (const Record &r :
             t.db().select("SELECT KIKANMEI, SETAI_ID, SEL, POS_X, POS_Y FROM KANKEI_KIKAN ORDER BY ID"))
            rows << QStringLiteral("%1@household %2 (%3,%4)")
                        .arg(r.text("KIKANMEI"), r.isNull("SEL") ? "-" : QString::number(r.integer("SEL")))
                        .arg(r.integer("POS_X"))
                        .arg(r.integer("POS_Y"));
        for (const Record &r :
             t.db().select("SELECT KIKANMEI, CAST_ID, SEL, POS_X, POS_Y FROM KANKEI_KIKAN_KOJIN ORDER BY ID"))
            rows << QStringLiteral("%1@%2 %3 (%4,%5)")
                        .arg(r.text("KIKANMEI"))
                        .arg(r.integer("CAST_ID"))
                        .arg(r.isNull("SEL") ? "-" : QString::number(r.integer("SEL")))
                        .arg(r.integer("POS_X"))
                        .arg(r.integer("POS_Y"));
        return rows;
    }
    QStringList masters()
    {
        QStringList names;
        for (const Record &r : t.db().select("SELECT KIKANMEI FROM KIKANMEI ORDER BY ID"))
            names << r.text("KIKANMEI");
        return names;
    }
    QString slot(int castId, int row)
    {
        return t.db()
            .selectFirst(QStringLiteral("SELECT KIKAN_0%1 AS S FROM CAST_D WHERE ID = ?").arg(row), {castId})
            ->text("S");
    }
};

} // namespace

class TestAgencyLinks : public QObject {
    Q_OBJECT
private slots:
    void householdRows();
    void personRows();
    void relationTypeDetailsAndMemo();
    void droppingMovesEverySameNamedLinkOfTheHousehold();
    void newLinksTakeAFreePlace();
    void choicesAndLists();
};

void TestAgencyLinks::householdRows()
{
    Household h;
    Database &db = h.t.db();
    // New: 良好 at (200, 100) with its master row.
    commitHouseholdRow(db, h.id, {}, "市役所", {});
    QCOMPARE(h.links(), QStringList{"市役所@household 1 (200,100)"});
    QCOMPARE(h.masters(), QStringList{"市役所"});

    // The same name in a second row makes nothing new.
    commitHouseholdRow(db, h.id, {}, "市役所", {"市役所"});
    QCOMPARE(h.links().size(), 1);
    QCOMPARE(h.masters().size(), 1);

    // Replacing A by B: A's link goes, its master row stays.
    commitHouseholdRow(db, h.id, {}, "学校", {"市役所"});
    commitHouseholdRow(db, h.id, "学校", "病院", {"市役所"});
    // Regression: every new link stood at (200, 100), one hiding the other.
    QCOMPARE(h.links(), (QStringList{"市役所@household 1 (200,100)", "病院@household 1 (200,160)"}));
    QCOMPARE(h.masters(), (QStringList{"市役所", "学校", "病院"}));

    // A name another row still shows keeps its link when one row is changed.
    commitHouseholdRow(db, h.id, "市役所", "警察", {"市役所", "病院"});
    QVERIFY(link(db, Owner::household(h.id), "市役所"));

    // Blanks and quotes are names as typed; an empty text is no commit.
    commitHouseholdRow(db, h.id, {}, "  ", {});
    commitHouseholdRow(db, h.id, {}, "O'Neil", {});
    commitHouseholdRow(db, h.id, {}, "", {});
    QVERIFY(link(db, Owner::household(h.id), "  "));
    QCOMPARE(link(db, Owner::household(h.id), "O'Neil")->name, QString("O'Neil"));
    QVERIFY(!link(db, Owner::household(h.id), "O'neil"));
    QCOMPARE(h.links().size(), 5);

    // The delete icon removes the one link; the master row stays.
    removeHouseholdLink(db, h.id, "市役所");
    QVERIFY(!link(db, Owner::household(h.id), "市役所"));
    QVERIFY(agency(db, "市役所"));
}

void TestAgencyLinks::personRows()
{
    Household h;
    Database &db = h.t.db();
    // No stored relation type, the household's id, the slot column filled.
    commitPersonRow(db, h.id, h.father, 2, "病院", {});
    QCOMPARE(h.links(), QStringList{QStringLiteral("病院@%1 - (200,100)").arg(h.father)});
    QCOMPARE(h.slot(h.father, 2), QString("病院"));
    QCOMPARE(link(db, Owner::person(h.father), "病院")->sel, 0);
    QCOMPARE(db.selectFirst("SELECT SETAI_ID FROM KANKEI_KIKAN_KOJIN")->integer("SETAI_ID"), h.id);

    // Replacing the row's agency removes the old link, unless another row shows it.
    commitPersonRow(db, h.id, h.father, 2, "学校", {});
    QCOMPARE(h.links(), QStringList{QStringLiteral("学校@%1 - (200,100)").arg(h.father)});
    commitPersonRow(db, h.id, h.father, 3, "学校", {"学校"});
    commitPersonRow(db, h.id, h.father, 3, "塾", {"学校"});
    QVERIFY(link(db, Owner::person(h.father), "学校"));
    QVERIFY(agency(db, "病院"));

    // Blanks, and no person, change nothing.
    const QStringList before = h.links();
    commitPersonRow(db, h.id, h.father, 4, "   ", {});
    commitPersonRow(db, h.id, 0, 4, "保健所", {});
    removePersonRow(db, 0, 2, "学校");
    QCOMPARE(h.links(), before);
    QCOMPARE(h.slot(h.father, 4), QString());

    // The delete icon empties the slot and removes the link.
    removePersonRow(db, h.father, 3, "塾");
    QCOMPARE(h.slot(h.father, 3), QString());
    QVERIFY(!link(db, Owner::person(h.father), "塾"));

    // Showing links puts each shown name in its slot column and makes its master row.
    h.t.insert("KANKEI_KIKAN_KOJIN", {{"ID", 50}, {"CAST_ID", h.child}, {"SETAI_ID", h.id}, {"KIKANMEI", "保育園"}});
    syncPersonSlots(db, h.child, {"保育園"});
    QCOMPARE(h.slot(h.child, 1), QString("保育園"));
    QVERIFY(agency(db, "保育園"));
}

void TestAgencyLinks::relationTypeDetailsAndMemo()
{
    Household h;
    Database &db = h.t.db();
    commitHouseholdRow(db, h.id, {}, "市役所", {});
    commitPersonRow(db, h.id, h.father, 1, "市役所", {});

    setRelation(db, Owner::household(h.id), "市役所", 2);
    setRelation(db, Owner::person(h.father), "市役所", 5); // 解除 keeps the link
    setRelation(db, Owner::person(h.father), "無い", 3);   // no link: nothing
    QCOMPARE(h.links(),
             (QStringList{"市役所@household 2 (200,100)", QStringLiteral("市役所@%1 5 (200,100)").arg(h.father)}));

    saveAgency(db, "市役所", {"ignored", "123-4567", "03-1234-5678", " 東京都 ", "2F"});
    saveAgency(db, "無い", {"", "1", "2", "3", "4"}); // no master row: nothing is made
    const Agency stored = *agency(db, "市役所");
    QCOMPARE(stored.name, QString("市役所")); // the name box is never written back
    QCOMPARE(stored.zip, QString("123-4567"));
    QCOMPARE(stored.tel, QString("03-1234-5678"));
    QCOMPARE(stored.addr1, QString(" 東京都 "));
    QCOMPARE(stored.addr2, QString("2F"));
    QVERIFY(!agency(db, "無い"));

    saveMemo(db, Owner::household(h.id), "市役所", "月1回訪問");
    saveMemo(db, Owner::person(h.father), "市役所", "担当: 佐藤");
    QCOMPARE(link(db, Owner::household(h.id), "市役所")->memo, QString("月1回訪問"));
    QCOMPARE(link(db, Owner::person(h.father), "市役所")->memo, QString("担当: 佐藤"));
}

void TestAgencyLinks::droppingMovesEverySameNamedLinkOfTheHousehold()
{
    Household h;
    Database &db = h.t.db();
    const int other = h.t.insertHousehold("鈴木");
    commitHouseholdRow(db, h.id, {}, "市役所", {});
    commitPersonRow(db, h.id, h.father, 1, "市役所", {});
    commitPersonRow(db, h.id, h.child, 1, "学校", {});
    commitPersonRow(db, other, other, 1, "市役所", {});
    moveAgency(db, h.id, "市役所", {640, 700});
    QCOMPARE(h.links(),
             (QStringList{"市役所@household 1 (640,700)", QStringLiteral("市役所@%1 - (640,700)").arg(h.father),
                          QStringLiteral("学校@%1 - (200,160)").arg(h.child),
                          QStringLiteral("市役所@%1 - (200,100)").arg(other)}));
}

void TestAgencyLinks::newLinksTakeAFreePlace()
{
    const QPoint first = NewLinkPosition;
    QCOMPARE(freeLinkPosition({}), first);
    // Down the left side, a box's height and a little apart; a box's width away is free.
    QCOMPARE(freeLinkPosition({first}), QPoint(200, 160));
    QCOMPARE(freeLinkPosition({{200 + 168, 100}}), first);
    QCOMPARE(freeLinkPosition({{260, 140}, {200, 160}}), QPoint(200, 220));
    // A full column continues in the next one; a full canvas falls back to the first place.
    std::vector<QPoint> column;
    for (int y = 100; y <= 800; y += 60)
        column.emplace_back(200, y);
    QCOMPARE(freeLinkPosition(column), QPoint(380, 100));
    std::vector<QPoint> everywhere;
    for (int x = 200; x <= 1280; x += 180)
        for (int y = 100; y <= 800; y += 60)
            everywhere.emplace_back(x, y);
    QCOMPARE(freeLinkPosition(everywhere), first);
}

void TestAgencyLinks::choicesAndLists()
{
    Household h;
    Database &db = h.t.db();
    h.t.insert("SYSTEM_DATA", {{"ID", 902}, {"SEL", 1}, {"T_DATA1", "病院"}});
    h.t.insert("SYSTEM_DATA", {{"ID", 901}, {"SEL", 1}, {"T_DATA1", "市役所"}});
    h.t.insert("SYSTEM_DATA", {{"ID", 903}, {"SEL", 2}, {"T_DATA1", "続柄"}});
    h.t.insert("SYSTEM_DATA", {{"ID", 904}, {"SEL", 1}, {"T_DATA1", QString(33, QChar(u'長'))}});
    // After the names a new database offers, in id order; a name too long for a link is
    // not offered.
    const QStringList offered = choices(db);
    QCOMPARE(offered.mid(offered.size() - 2), (QStringList{"市役所", "病院"}));
    QVERIFY(!offered.contains("続柄"));
    for (const QString &name : offered)
        QVERIFY(name.size() <= NameLength);

    // One line per name, household links first, names compared without letter case.
    commitHouseholdRow(db, h.id, {}, "City", {});
    commitPersonRow(db, h.id, h.father, 1, "city", {});
    commitPersonRow(db, h.id, h.father, 2, "学校", {});
    const QStringList lines = EcomapLoader::agencyList(db, h.id);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], "City" + QString(36, ' ') + QString("%1").arg(h.id, 10) + QString(8, ' ') + "-1");
    QCOMPARE(lines[1], "学校" + QString(38, ' ') + QString("%1%2").arg(h.id, 10).arg(h.father, 10));

    // The recorded contacts of KIKAN, numbered in id order.
    h.t.insert("KIKAN", {{"ID", 2}, {"SETAI_ID", h.id}, {"CAST_ID", h.father}, {"NAME", "学校"}});
    h.t.insert("KIKAN", {{"ID", 1}, {"SETAI_ID", h.id}, {"CAST_ID", -1}, {"NAME", "学校"}});
    QCOMPARE(EcomapLoader::recordedContacts(db, "学校"),
             (QStringList{"世帯" + QString(16, ' ') + "1", "一郎" + QString(18, ' ') + "2"}));
}

QTEST_GUILESS_MAIN(TestAgencyLinks)
#include "tst_agency_links.moc"
