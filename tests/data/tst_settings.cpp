/*
 * Exercises the Settings functions against a fresh TestDatabase in each test: clipboard sizes, the
 * stored image format and parent-generation choice, and the categories with their numbered items.
 * Settings are rows of SYSTEM_DATA told apart by SEL. The tests show that storing only updates an
 * existing row, while ensureClipboardSize creates missing size rows.
 */
#include "TestDatabase.h"
#include "data/Settings.h"

#include <QTest>

using namespace Settings;

namespace {

// Collects each entry's label in order, so a test can search all shown texts at once.
QStringList labels(const std::vector<Entry> &entries)
{
    QStringList texts;
    for (const Entry &entry : entries)
        texts << entry.label;
    return texts;
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void clipboardSizes_data();
    void clipboardSizes();
    void formatAndGeneration();
    void categoriesAndItems();
};

// Each row stores a width and height text after the default rows exist. Any text that is zero,
// empty or outside the int range leaves the small copy at its 300 x 200, while the largest int is
// kept as typed.
void TestSettings::clipboardSizes_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QSize>("stored");
    QTest::newRow("both whole numbers") << "450"
                                        << "300" << QSize(450, 300);
    QTest::newRow("zero width") << "0"
                                << "300" << QSize(300, 200);
    QTest::newRow("empty height") << "450"
                                  << "" << QSize(300, 200);
    QTest::newRow("beyond 32 bits") << "4294967296"
                                    << "300" << QSize(300, 200);
    QTest::newRow("largest 32-bit") << "2147483647"
                                    << "1" << QSize(2147483647, 1);
}

void TestSettings::clipboardSizes()
{
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QSize, stored);
    TestDatabase t;
    // Without the rows nothing is stored; the copies use their built-in sizes.
    QVERIFY(!storeClipboardSize(t.db(), false, "450", "300"));
    QCOMPARE(clipboardSize(t.db(), false), QSize(300, 200));
    // The built-in large size differs from the 600 x 400 that ensureClipboardSize writes, so the
    // following reads show which source answered.
    QCOMPARE(clipboardSize(t.db(), true), QSize(660, 440));
    // Opening the panel makes them: 300 x 200 and 600 x 400.
    QCOMPARE(ensureClipboardSize(t.db(), false), QSize(300, 200));
    QCOMPARE(ensureClipboardSize(t.db(), true), QSize(600, 400));
    QCOMPARE(clipboardSize(t.db(), true), QSize(600, 400));
    QCOMPARE(ensureClipboardSize(t.db(), false), QSize(300, 200)); // made once
    // A single SEL 1002 row after the repeated call shows that ensureClipboardSize does not add
    // duplicates.
    QCOMPARE(t.db().selectFirst("SELECT COUNT(*) AS N FROM SYSTEM_DATA WHERE SEL = 1002")->integer("N"), 1);

    storeClipboardSize(t.db(), false, width, height);
    QCOMPARE(clipboardSize(t.db(), false), stored);
    // Storing the small copy leaves the large copy's row untouched.
    QCOMPARE(clipboardSize(t.db(), true), QSize(600, 400));
}

void TestSettings::formatAndGeneration()
{
    TestDatabase t;
    // "PING" is index 1.
    QCOMPARE(storeImageFormat(t.db(), 1), std::optional<QString>("Png"));
    QCOMPARE(imageFormatIndex(t.db()), std::optional<int>(1));
    QCOMPARE(imageExt(t.db()), QString("Png"));
    QVERIFY(storeParentGeneration(t.db(), true));
    QCOMPARE(preselectParentGeneration(t.db()), std::optional<bool>(true));

    // Without their rows nothing is stored, and nothing is made.
    t.db().execute("DELETE FROM SYSTEM_DATA WHERE SEL IN (0, 1001)");
    QCOMPARE(storeImageFormat(t.db(), 3), std::nullopt);
    QVERIFY(!storeParentGeneration(t.db(), false));
    QCOMPARE(t.db().selectFirst("SELECT COUNT(*) AS N FROM SYSTEM_DATA WHERE SEL IN (0, 1001)")->integer("N"), 0);
}

void TestSettings::categoriesAndItems()
{
    TestDatabase t;
    const auto all = categories(t.db());
    QVERIFY(all.size() >= 3);
    // numbered pads the number to two characters, so category 1 carries a leading blank.
    QCOMPARE(all[0].label, QString(" 1.関係機関"));
    QCOMPARE(all[0].value, 1);

    // Items of category 1: the shown ones numbered from 1; a new one carries the
    // category's label.
    const int before = int(items(t.db(), 1).size());
    addItem(t.db(), 1, all[0].label, "地域包括支援センター");
    auto shown = items(t.db(), 1);
    // The new item is appended last, so its number is one past the previous count.
    QCOMPARE(shown.back().label, numbered(before + 1, "地域包括支援センター"));
    QCOMPARE(
        t.db().selectFirst("SELECT CATEGORY FROM SYSTEM_DATA WHERE ID = ?", {shown.back().value})->text("CATEGORY"),
        QString(" 1.関係機関"));
    QCOMPARE(numbered(3, "病院"), QString(" 3.病院"));
    QCOMPARE(numbered(12, "病院"), QString("12.病院"));

    // Removing: a row with a label keeps its row with no text; one without is deleted;
    // the rest is renumbered.
    t.insert("SYSTEM_DATA", {{"ID", 9001}, {"SEL", 1}, {"T_DATA1", "古い項目"}});
    removeItem(t.db(), shown.back().value);
    QCOMPARE(t.db().selectFirst("SELECT T_DATA1 FROM SYSTEM_DATA WHERE ID = ?", {shown.back().value})->text("T_DATA1"),
             QString());
    removeItem(t.db(), 9001);
    QVERIFY(!t.db().selectFirst("SELECT ID FROM SYSTEM_DATA WHERE ID = 9001"));
    removeItem(t.db(), 9001); // gone already: nothing happens
    shown = items(t.db(), 1);
    QCOMPARE(int(shown.size()), before);
    for (int i = 0; i < int(shown.size()); ++i)
        QVERIFY(shown[size_t(i)].label.startsWith(QString::asprintf("%2d.", i + 1)));
    QVERIFY(!labels(shown).join("").contains("地域包括支援センター"));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
