/*
 * Runs Kinship::derive on small lists of persons, each with a relationship code, an optional sex,
 * an optional birth date and a central mark. derive returns one label per person in input order,
 * plus fromCentralChild. In these cases fromCentralChild is true exactly when the reference was
 * not a single usable mark and derive fell back to the first child-generation person. The data
 * rows cover labels seen from a marked child and from a marked mother or father; the last slot
 * covers the fallback and the numbering of repeated labels.
 */
#include "cases/Kinship.h"

#include <QTest>

using Kinship::Person;

namespace {

// Leaving male unset keeps Person's own default, which the "no sex" rows rely on. An invalid QDate
// stands for an unknown birth date.
Person person(int code, std::optional<bool> male = std::nullopt, QDate born = {}, bool central = false)
{
    Person p;
    p.castSel = code;
    if (male)
        p.male = *male;
    p.birthDate = born;
    p.central = central;
    return p;
}

// Older and Younger fall before and after ChildBorn, so siblings can be ordered. A sibling born on
// ChildBorn itself is a twin and gets the plain きょうだい.
const QDate ChildBorn(2015, 4, 1);
const QDate Older(2012, 1, 1);
const QDate Younger(2018, 1, 1);

} // namespace

class TestKinship : public QObject {
    Q_OBJECT
private slots:
    void fromTheCentralChild_data();
    void fromTheCentralChild();
    void fromACentralParent_data();
    void fromACentralParent();
    void referenceAndNumbering();
};

// Each other person beside a central child born 2015 (code 0, marked central).
void TestKinship::fromTheCentralChild_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("sex"); // 1 male, 0 female, -1 none
    QTest::addColumn<QDate>("born");
    QTest::addColumn<QString>("role");
    // Each row name gives the meaning its code has in derive's tables. Code 700 is in none of them
    // and yields 続柄不明. Code -1 with no stored label yields the numbered 関係者1.
    QTest::newRow("father") << 100 << 1 << QDate() << "父";
    QTest::newRow("mother") << 200 << 0 << QDate() << "母";
    QTest::newRow("older brother") << 0 << 1 << Older << "兄";
    QTest::newRow("older sister") << 0 << 0 << Older << "姉";
    QTest::newRow("younger brother") << 0 << 1 << Younger << "弟";
    QTest::newRow("younger sister") << 0 << 0 << Younger << "妹";
    QTest::newRow("sibling, no birth date") << 0 << 1 << QDate() << "きょうだい";
    QTest::newRow("sibling, no sex") << 0 << -1 << Older << "きょうだい";
    QTest::newRow("twin") << 0 << 1 << ChildBorn << "きょうだい";
    QTest::newRow("father's brother") << 101 << 1 << QDate() << "おじ";
    QTest::newRow("mother's sister") << 202 << 0 << QDate() << "おば";
    QTest::newRow("father's sibling, no sex") << 103 << -1 << QDate() << "父のきょうだい";
    QTest::newRow("father's other wife") << 110 << 0 << QDate() << "父の配偶者";
    QTest::newRow("mother's other husband") << 220 << 1 << QDate() << "母の配偶者";
    QTest::newRow("half-brother by the father") << 111 << 1 << Older << "異母兄";
    QTest::newRow("half-sister by the mother") << 212 << 0 << Younger << "異父妹";
    QTest::newRow("half-sibling, order unknown") << 121 << 0 << QDate() << "異母きょうだい";
    QTest::newRow("paternal grandfather") << 300 << 1 << QDate() << "父方祖父";
    QTest::newRow("paternal grandmother") << 400 << 0 << QDate() << "父方祖母";
    QTest::newRow("maternal grandfather") << 500 << 1 << QDate() << "母方祖父";
    QTest::newRow("maternal grandmother") << 600 << 0 << QDate() << "母方祖母";
    QTest::newRow("paternal great-grandfather") << 301 << 1 << QDate() << "父方曽祖父";
    QTest::newRow("paternal great-grandmother") << 402 << 0 << QDate() << "父方曽祖母";
    QTest::newRow("maternal great-grandmother") << 602 << 0 << QDate() << "母方曽祖母";
    QTest::newRow("partner of the father's wife") << 1100 << 1 << QDate() << "父の配偶者の配偶者";
    QTest::newRow("child of the mother's husband's couple") << 2101 << 0 << QDate() << "母の配偶者の子";
    QTest::newRow("related person without a label") << -1 << -1 << QDate() << "関係者1";
    QTest::newRow("a code no table knows") << 700 << 1 << QDate() << "続柄不明";
}

void TestKinship::fromTheCentralChild()
{
    QFETCH(int, code);
    QFETCH(int, sex);
    QFETCH(QDate, born);
    QFETCH(QString, role);
    // Maps the sex column (-1 none, 0 female, 1 male) onto the optional that person() expects.
    const auto male = sex < 0 ? std::optional<bool>() : std::optional<bool>(sex == 1);
    // The marked child is first and the other person second, so labels 0 and 1 belong to them. A
    // marked child is accepted as the reference, hence fromCentralChild is false.
    const auto roles = Kinship::derive({person(0, true, ChildBorn, true), person(code, male, born)});
    QVERIFY(!roles.fromCentralChild);
    QCOMPARE(roles.roles[0], QString("本人"));
    QCOMPARE(roles.roles[1], role);
}

// The mother (or the father) marked as the central person: her children are 子, code 500
// is her 父, the father is her 夫.
void TestKinship::fromACentralParent_data()
{
    QTest::addColumn<int>("central");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("sex");
    QTest::addColumn<QString>("role");
    QTest::newRow("mother: child") << 200 << 0 << 1 << "子";
    QTest::newRow("mother: father of the child") << 200 << 100 << 1 << "夫";
    QTest::newRow("mother: her father") << 200 << 500 << 1 << "父";
    QTest::newRow("mother: her mother") << 200 << 600 << 0 << "母";
    QTest::newRow("mother: her husband's father") << 200 << 300 << 1 << "夫の父";
    QTest::newRow("mother: her father's father") << 200 << 501 << 1 << "父方祖父";
    QTest::newRow("mother: her mother's mother") << 200 << 602 << 0 << "母方祖母";
    QTest::newRow("mother: her husband's sibling") << 200 << 101 << 1 << "夫のきょうだい";
    QTest::newRow("mother: her other husband") << 200 << 210 << 1 << "配偶者";
    QTest::newRow("mother: her child with him") << 200 << 211 << 0 << "子";
    QTest::newRow("mother: her husband's child with another") << 200 << 111 << 0 << "夫の子";
    QTest::newRow("father: wife") << 100 << 200 << 0 << "妻";
    QTest::newRow("father: his mother") << 100 << 400 << 0 << "母";
    QTest::newRow("father: his mother's father") << 100 << 401 << 1 << "母方祖父";
    QTest::newRow("father: his wife's mother") << 100 << 600 << 0 << "妻の母";
    QTest::newRow("father: his wife's grandmother") << 100 << 502 << 0 << "妻の祖母";
}

void TestKinship::fromACentralParent()
{
    QFETCH(int, central);
    QFETCH(int, code);
    QFETCH(int, sex);
    QFETCH(QString, role);
    // An unmarked child, then the marked parent (male only for code 100), then the person under
    // test. The parent's own mark makes them 本人 at index 1.
    const auto roles = Kinship::derive(
        {person(0, true, ChildBorn), person(central, central == 100, {}, true), person(code, sex == 1)});
    QVERIFY(!roles.fromCentralChild);
    QCOMPARE(roles.roles[1], QString("本人"));
    // The central child is a 子 too: two 子 are numbered.
    const bool secondChild = role == QString("子");
    QCOMPARE(roles.roles[2], secondChild ? QString("子2") : role);
    QCOMPARE(roles.roles[0], secondChild ? QString("子1") : QString("子"));
}

void TestKinship::referenceAndNumbering()
{
    // Nobody marked: the central child (the first of the child generation) is the
    // reference, and titles are to say so.
    auto roles = Kinship::derive(
        {person(100, true), person(0, true, ChildBorn), person(0, true, Younger), person(0, true, QDate(2019, 1, 1))});
    QVERIFY(roles.fromCentralChild);
    QCOMPARE(roles.roles, (std::vector<QString>{"父", "本人", "弟1", "弟2"}));

    // Two marked: the same.
    roles = Kinship::derive({person(200, false, {}, true), person(0, false, ChildBorn, true)});
    QVERIFY(roles.fromCentralChild);
    QCOMPARE(roles.roles, (std::vector<QString>{"母", "本人"}));

    // One marked where the codes lead nowhere (a grandmother): the central child again.
    roles = Kinship::derive({person(0, true, ChildBorn), person(600, false, {}, true)});
    QVERIFY(roles.fromCentralChild);
    QCOMPARE(roles.roles, (std::vector<QString>{"本人", "母方祖母"}));

    // Related persons: their stored label, else numbered ones; a repeated label numbered.
    Person teacher = person(-1);
    teacher.storedRelationship = "担任";
    roles = Kinship::derive({person(0, true, ChildBorn, true), person(-1), teacher, teacher, person(-1)});
    QCOMPARE(roles.roles, (std::vector<QString>{"本人", "関係者1", "担任1", "担任2", "関係者2"}));
}

QTEST_APPLESS_MAIN(TestKinship)
#include "tst_kinship.moc"
