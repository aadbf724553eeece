/*
 * Checks DateText in three ways: parsing dates written in Western, ISO, kanji, full-width or
 * Japanese era form; naming the era year of a date; and building a table of years with era names
 * and optional ages. Parsing returns an empty optional when it refuses, and the tests fold that
 * into an invalid QDate so every refusal is one expected value.
 */
#include "dates/DateText.h"

#include <QTest>

class TestDates : public QObject {
    Q_OBJECT
private slots:
    void conversions_data();
    void conversions();
    void eraTextAtTheBoundaries_data();
    void eraTextAtTheBoundaries();
    void yearTable();
};

void TestDates::conversions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // invalid: refused
    QTest::newRow("western") << "1959/3/3" << QDate(1959, 3, 3);
    QTest::newRow("year and month") << "1959/3" << QDate(1959, 3, 1);
    QTest::newRow("iso") << "1959-03-03" << QDate(1959, 3, 3);
    QTest::newRow("western kanji") << "1959年3月3日" << QDate(1959, 3, 3);
    // An era year past the era's end still counts from that era's base year: Showa 64 is 1925 + 64
    // = 1989, even in March, after Showa ended in January.
    QTest::newRow("showa 64 past its end") << "S64/3/3" << QDate(1989, 3, 3);
    QTest::newRow("reiwa 2") << "R2/3/3" << QDate(2020, 3, 3);
    QTest::newRow("lower-case initials") << "r2/3/3" << QDate(2020, 3, 3);
    QTest::newRow("meiji") << "m45/7/29" << QDate(1912, 7, 29);
    QTest::newRow("taisho") << "T1/8/1" << QDate(1912, 8, 1);
    QTest::newRow("heisei") << "h1/1/8" << QDate(1989, 1, 8);
    QTest::newRow("full-width") << "Ｒ２／３／３" << QDate(2020, 3, 3);
    QTest::newRow("full-width digits") << "１９５９/３/３" << QDate(1959, 3, 3);
    QTest::newRow("era kanji") << "昭和64年1月7日" << QDate(1989, 1, 7);
    QTest::newRow("first year 元") << "令和元年5月1日" << QDate(2019, 5, 1);
    QTest::newRow("R1") << "R1/5/1" << QDate(2019, 5, 1);
    // Likewise Heisei 32 is 1988 + 32 = 2020, after Heisei ended in 2019.
    QTest::newRow("heisei 32 counts on") << "H32/1/1" << QDate(2020, 1, 1);
    QTest::newRow("showa 65 counts on") << "S65/1/1" << QDate(1990, 1, 1);
    QTest::newRow("surrounding blanks") << "  2001/2/3 " << QDate(2001, 2, 3);
    QTest::newRow("no date") << "きのう" << QDate();
    // 2023 is not a leap year, so the day itself does not exist.
    QTest::newRow("no such day") << "2023/2/29" << QDate();
    QTest::newRow("no such month") << "R2/13/1" << QDate();
    QTest::newRow("unknown era") << "X2/3/3" << QDate();
    // Era years start at 1, or 元 in kanji; year 0 is refused.
    QTest::newRow("era year 0") << "R0/1/1" << QDate();
    QTest::newRow("empty") << "" << QDate();
    // Regression: a day before its era began was read as a day of it.
    QTest::newRow("R1 before Reiwa began") << "R1/1/1" << QDate();
    QTest::newRow("令和元年 before Reiwa began") << "令和元年1月1日" << QDate();
    QTest::newRow("H1 before Heisei began") << "H1/1/1" << QDate();
    // Heisei began on 8 January 1989, so 7 January of Heisei 1 is refused rather than read as a
    // Showa day.
    QTest::newRow("H1/1/7 was Showa") << "H1/1/7" << QDate();
    QTest::newRow("M1 before Meiji began") << "M1/1/1" << QDate();
    // The era's own first day is accepted, so the start check is inclusive.
    QTest::newRow("Meiji's first day") << "明治元年9月8日" << QDate(1868, 9, 8);
}

void TestDates::conversions()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    const auto parsed = DateText::parse(text);
    QCOMPARE(parsed.value_or(QDate()), date);
}

void TestDates::eraTextAtTheBoundaries_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    // Each pair of era rows tests the switch over one midnight: the era kanji changes and the year
    // restarts at 1.
    QTest::newRow("last day of Taisho") << QDate(1926, 12, 24) << "大15";
    QTest::newRow("first day of Showa") << QDate(1926, 12, 25) << "昭1";
    QTest::newRow("1988") << QDate(1988, 6, 1) << "昭63";
    QTest::newRow("last day of Showa") << QDate(1989, 1, 7) << "昭64";
    QTest::newRow("first day of Heisei") << QDate(1989, 1, 8) << "平1";
    QTest::newRow("last day of Heisei") << QDate(2019, 4, 30) << "平31";
    QTest::newRow("first day of Reiwa") << QDate(2019, 5, 1) << "令1";
    QTest::newRow("2024") << QDate(2024, 6, 1) << "令6";
    QTest::newRow("Meiji") << QDate(1900, 1, 1) << "明33";
    // A date before the earliest era gets the plain four-digit Western year.
    QTest::newRow("before Meiji: the Western year") << QDate(1800, 1, 1) << "1800";
}

void TestDates::eraTextAtTheBoundaries()
{
    QFETCH(QDate, date);
    QFETCH(QString, text);
    QCOMPARE(DateText::eraText(date), text);
}

void TestDates::yearTable()
{
    // The callers' settings on 15 June 2025: 20 rows from next year downwards, with ages.
    const QDateTime now(QDate(2025, 6, 15), QTime(0, 0));
    // The first year is one year ahead of today, and the rows count down one year each, so rows[7]
    // is 2026 − 7 = 2019 and rows[19] is 2007.
    const QStringList rows = DateText::yearTable(now.addMonths(12), true, 20, true, now.date());
    QCOMPARE(rows.size(), 20);
    QCOMPARE(rows[0], QString("2026 ⇒ 令8    0歳"));
    QCOMPARE(rows[1], QString("2025 ⇒ 令7    0歳"));
    QCOMPARE(rows[2], QString("2024 ⇒ 令6    0歳"));
    QCOMPARE(rows[3], QString("2023 ⇒ 令5    2歳"));
    QCOMPARE(rows[19].left(4), QString("2007"));
    // Reiwa began on 1 May 2019, so a June date in 2019 is 令1, not 平31.
    QCOMPARE(rows[7], QString("2019 ⇒ 令1    6歳")); // June 2019 is Reiwa

    QVERIFY(DateText::yearTable(now, true, 0, true, now.date()).isEmpty());
    // With both flags false, the rows run upward from the given year and carry no age column.
    QCOMPARE(DateText::yearTable(now, false, 2, false, now.date()), QStringList({"2025 ⇒ 令7", "2026 ⇒ 令8"}));

    // 29 February becomes 28 February and stays so: the 2024 row is 366 days back.
    const QStringList leap = DateText::yearTable(QDate(2028, 2, 29).startOfDay(), true, 5, true, QDate(2025, 2, 28));
    // A two-digit era year takes one more character, so the blanks shrink from four to three and
    // the age column stays aligned.
    QCOMPARE(leap[0], QString("2028 ⇒ 令10   3歳"));
    QCOMPARE(leap[1], QString("2027 ⇒ 令9    1歳"));
    QCOMPARE(leap[4], QString("2024 ⇒ 令6    1歳"));
}

QTEST_GUILESS_MAIN(TestDates)
#include "tst_dates.moc"
