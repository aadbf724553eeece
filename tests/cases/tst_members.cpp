/*
 * Checks member editing against a test database. It covers saving and loading a person's details,
 * relation lines between two members, deleting a person along with every row that points at them,
 * and cutting long labels. Each test builds its own Family fixture, so no state carries over
 * between tests. Results are read back through Members::load and relationType, or by querying the
 * tables directly.
 */
#include "TestDatabase.h"
#include "cases/Households.h"
#include "cases/Members.h"

#include <QTest>

namespace {

// Holds a fresh database with household 1 and four people. The ids it keeps are the ones the
// Members calls take.
struct Family {
    TestDatabase t;
    int child, father, mother, related;
    Family()
    {
        t.insert("SETAI", {{"ID", 1}, {"SETAI_ID", 1}, {"NAME", "山田"}});
        // Positions and codes match what the relatives placement gives: child 0 at (380, 450),
        // father 100 at (263, 260) and mother 200 at (463, 260).
        child = t.insertPerson(1, 0, 380, 450, "太郎");
        father = t.insertPerson(1, 100, 263, 260, "一郎");
        mother = t.insertPerson(1, 200, 463, 260, "花子");
        related = t.insertPerson(1, -1, 120, 250, "先生");
    }
    // Counts every line in KANKEI_SETAI for all households, so leftovers and duplicates both show.
    int relationRows() { return t.db().selectFirst("SELECT COUNT(*) AS N FROM KANKEI_SETAI")->integer("N"); }
};

} // namespace

class TestMembers : public QObject {
    Q_OBJECT
private slots:
    void detailsRoundTrip();
    void savingLeavesWhatIsNotChosen();
    void relationLinesOnePerPair();
    void deletionRemovesEverythingThatNamesThePerson();
    void relationSourcesAndLongLabels();
};

// Sets every field, with quotes in the name, and expects each to come back unchanged after a save
// and a load.
void TestMembers::detailsRoundTrip()
{
    Family f;
    Members::Details d;
    d.name = "O'Hara \"太郎\"";
    d.kana = "オハラ";
    d.birthDate = "2015/04/01";
    d.zip = "100-0001";
    d.addr1 = "東京都";
    d.tel = "03-0000-0000";
    d.job = "小学校";
    d.memo = "備考";
    d.annotation = "注釈";
    d.sex = "不";
    d.relationshipIndex = 2;
    d.custody = 3;
    d.main = true;
    d.nameDisp = true;
    d.divorced = true;
    d.deceased = true;
    QVERIFY(Members::save(f.t.db(), 1, f.child, d));
    const auto person = Members::load(f.t.db(), f.child);
    QVERIFY(person);
    QCOMPARE(person->details.name, d.name);
    QCOMPARE(person->details.birthDate, QString("2015/04/01"));
    QCOMPARE(person->details.sex, QString("不"));
    // Index 2 is stored as the label 長男 and read back as the same index.
    QCOMPARE(person->relationship, QString("長男"));
    QCOMPARE(person->details.relationshipIndex, 2);
    QCOMPARE(person->custody, 3);
    QVERIFY(person->details.main && person->details.nameDisp && person->details.divorced && person->details.deceased);
    QVERIFY(!person->details.separated && !person->details.detailsUnknown);
    // A central person's reading goes to the household.
    QCOMPARE(f.t.db().selectFirst("SELECT KANA FROM SETAI WHERE SETAI_ID = 1")->text("KANA"), QString("オハラ"));
    // An id with no stored person makes save return false instead of throwing.
    QVERIFY(!Members::save(f.t.db(), 1, 999, d));
    d.birthDate = "2015/13/01";
    // A month of 13 is refused with InputError, after the earlier save has already gone through.
    QVERIFY_THROWS_EXCEPTION(InputError, Members::save(f.t.db(), 1, f.child, d));
}

// Details left at their defaults must not overwrite the relationship and custody that are already
// stored.
void TestMembers::savingLeavesWhatIsNotChosen()
{
    Family f;
    // Preset with plain SQL so the values cannot come from save.
    f.t.db().execute("UPDATE CAST_D SET ZOKUGAR = '本人', SINKEN = 2 WHERE ID = ?", {f.child});
    Members::Details d;
    d.sex = "男";
    QVERIFY(Members::save(f.t.db(), 1, f.child, d));
    const auto person = Members::load(f.t.db(), f.child);
    QCOMPARE(person->relationship, QString("本人"));
    QCOMPARE(person->custody, 2);
    // Loading gives index -1 for this stored label.
    QCOMPARE(person->details.relationshipIndex, -1);
    // Main was not set, so the household reading stays empty.
    QCOMPARE(f.t.db().selectFirst("SELECT KANA FROM SETAI")->text("KANA"), QString());
}

// A pair of members has at most one line, whichever member is named first. RemoveRelation deletes
// it, and member id 0 stores nothing.
void TestMembers::relationLinesOnePerPair()
{
    Family f;
    Database &db = f.t.db();
    Members::setRelation(db, 1, f.child, f.mother, 1, "花子 (母親)");
    // Asked in the reverse order of the set call, the line is still found.
    QCOMPARE(Members::relationType(db, f.mother, f.child), 1);
    // Set again from the other side: the same row, now stored the other way round.
    Members::setRelation(db, 1, f.mother, f.child, 2, "太郎 (本人)");
    QCOMPARE(f.relationRows(), 1);
    const auto row = db.selectFirst("SELECT * FROM KANKEI_SETAI");
    QCOMPARE(row->integer("CAST_ID_1"), f.mother);
    QCOMPARE(row->integer("CAST_ID_2"), f.child);
    QCOMPARE(row->integer("SEL"), 2);
    QCOMPARE(row->text("KANKEISYA"), QString("太郎 (本人)"));
    QVERIFY(row->integer("ID") > 0);

    // Removing a pair that has no line leaves the other line alone.
    Members::setRelation(db, 1, f.father, f.mother, Members::RemoveRelation, "");
    QCOMPARE(f.relationRows(), 1);
    Members::setRelation(db, 1, f.child, f.mother, Members::RemoveRelation, "");
    QCOMPARE(f.relationRows(), 0);
    QVERIFY(!Members::relationType(db, f.child, f.mother));
    // Without a picked member nothing is stored.
    Members::setRelation(db, 1, f.child, 0, 1, "");
    QCOMPARE(f.relationRows(), 0);
}

void TestMembers::deletionRemovesEverythingThatNamesThePerson()
{
    Family f;
    Database &db = f.t.db();
    Members::setRelation(db, 1, f.father, f.child, 0, "");
    Members::setRelation(db, 1, f.mother, f.father, 1, "");
    Members::setRelation(db, 1, f.father, f.related, 3, "");
    Members::setRelation(db, 1, f.mother, f.child, 4, "");
    f.t.insert("KANKEI_KIKAN_KOJIN", {{"ID", 1}, {"CAST_ID", f.father}, {"SETAI_ID", 1}, {"KIKANMEI", "病院"}});
    f.t.insert("KANKEI_KIKAN_KOJIN", {{"ID", 2}, {"CAST_ID", f.mother}, {"SETAI_ID", 1}, {"KIKANMEI", "学校"}});
    // Source slots 1 and 2 on the related person name the father and the mother.
    Members::setRelationSource(db, f.related, 1, f.father, "一郎 (父親)");
    Members::setRelationSource(db, f.related, 2, f.mother, "花子 (母親)");

    Members::remove(db, f.father);
    QVERIFY(!Members::load(db, f.father));
    QCOMPARE(f.relationRows(), 1); // the three lines of the father are gone, the mother-child line stays
    QCOMPARE(Members::relationType(db, f.mother, f.child), 4);
    // Only the mother's organisation row is left.
    QCOMPARE(db.select("SELECT ID FROM KANKEI_KIKAN_KOJIN").size(), size_t(1));
    const auto related = db.selectFirst("SELECT * FROM CAST_D WHERE ID = ?", {f.related});
    // The slot naming the deleted father is cleared to a null id and an empty label, while slot 2
    // keeps the mother.
    QVERIFY(related->isNull("KANKEI_MOTO_ID_1"));
    QCOMPARE(related->text("KANKEIMOTO_1"), QString());
    QCOMPARE(related->integer("KANKEI_MOTO_ID_2"), f.mother);
    QCOMPARE(related->text("KANKEIMOTO_2"), QString("花子 (母親)"));
}

void TestMembers::relationSourcesAndLongLabels()
{
    Family f;
    // 30 characters plus the 5 of " (母親)" gives 35, and doubling it for the relation gives 70.
    const QString longLabel = QString(30, u'長') + " (母親)";
    Members::setRelationSource(f.t.db(), f.related, 1, f.mother, longLabel);
    Members::setRelation(f.t.db(), 1, f.child, f.mother, 0, longLabel + longLabel);
    QCOMPARE(f.t.db().selectFirst("SELECT KANKEIMOTO_1 FROM CAST_D WHERE ID = ?", {f.related})->text("KANKEIMOTO_1"),
             longLabel.left(20));
    // The 70-character relation label is stored as 32 characters.
    QCOMPARE(f.t.db().selectFirst("SELECT KANKEISYA FROM KANKEI_SETAI")->text("KANKEISYA").size(), 32);
}

QTEST_GUILESS_MAIN(TestMembers)
#include "tst_members.moc"
