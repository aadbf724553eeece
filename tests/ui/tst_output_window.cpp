#include "EcomapPanel.h"
#include "GenogramPanel.h"
#include "WindowHarness.h"

#include <QFile>
#include <QLabel>
#include <QProcess>

namespace {

// A household chosen in the window: 山田花子 (main, 長女, shown name) and her father, with
// one household agency; the default picture format Gif.
struct Household : WindowHarness {
    Household(bool nameShown = true)
    {
        t.db().execute("UPDATE SYSTEM_DATA SET SEL1 = 3 WHERE SEL = 1001");
        t.insert("SETAI", {{"ID", 1}, {"SETAI_ID", 1}, {"NAME", "山田"}, {"DATE_D", QDate(2026, 12, 12)}});
        t.insert("CAST_D", {{"ID", 1},
                            {"CAST_ID", 1},
                            {"SETAI_ID", 1},
                            {"CAST_SEL", 0},
                            {"PNT_X", 380},
                            {"PNT_Y", 450},
                            {"NAME", "山田花子"},
                            {"ZOKUGAR", "長女"},
                            {"MAIN", 1},
                            {"SEX", "女"},
                            {"B_DAY", QDate(2010, 4, 1)},
                            {"NAME_DISP", nameShown ? 1 : 0}});
        t.insert("CAST_D", {{"ID", 2},
                            {"CAST_ID", 2},
                            {"SETAI_ID", 1},
                            {"CAST_SEL", 100},
                            {"PNT_X", 263},
                            {"PNT_Y", 260},
                            {"NAME", "山田一郎"},
                            {"ZOKUGAR", "父"},
                            {"SEX", "男"}});
        t.insert("KANKEI_KIKAN",
                 {{"ID", 1}, {"SETAI_ID", 1}, {"KIKANMEI", "市役所"}, {"SEL", 1}, {"POS_X", 200}, {"POS_Y", 100}});
        show();
        chooseHousehold(0);
    }
    QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString file(const QString &name) { return t.folder() + "/" + name; }
    bool enclosing() { return window.genogramPanel()->mode() == GenogramPanel::Mode::Enclosing; }
};

} // namespace

class TestOutputWindow : public QObject {
    Q_OBJECT
private slots:
    void savingPictures();
    void extensionsTakenExactly_data();
    void extensionsTakenExactly();
    void copiesFitTheConfiguredBox();
    void printingFitsThePageWithItsProportions();
    void reportPanelWritesTheExportedBytes();
    void nothingWithoutATarget();
};

void TestOutputWindow::savingPictures()
{
    Household h;
    // Cancelling the genogram's dialog ends the enclosure input.
    h.click("Button13");
    QVERIFY(h.enclosing());
    h.click("GazouSave");
    QCOMPARE(h.ui.proposedPaths.last(), h.file("image/山田花子_J.Gif"));
    QCOMPARE(h.ui.saveFilters.last(), QString("Jpeg (*.Jpg);;Ping (*.Png);;Bmp (*.Bmp);;Gif (*.Gif)"));
    QVERIFY(!h.enclosing());

    // The whole bitmap, uncropped, in the extension's format.
    h.ui.savePaths = {h.file("g.Gif")};
    h.click("GazouSave");
    QVERIFY(h.read(h.file("g.Gif")).startsWith("GIF89a"));
    QCOMPARE(QImage(h.file("g.Gif")).size(), QSize(750, 598));

    // The ecomap: "_E.", its own bitmap, and the enclosure input left alone.
    h.click("EcoMap_Dosp");
    h.click("Button13");
    h.ui.savePaths = {h.file("e.Png"), ""};
    h.click("EcoImage_Hozon");
    QCOMPARE(h.ui.proposedPaths.last(), h.file("image/山田花子_E.Gif"));
    QCOMPARE(QImage(h.file("e.Png")), h.window.ecomapPanel()->view()->image().convertToFormat(QImage::Format_RGB32));
    h.click("EcoImage_Hozon");
    QVERIFY(h.enclosing());
}

void TestOutputWindow::extensionsTakenExactly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("magic"); // empty: refused
    QTest::newRow(".Jpg") << "a.Jpg" << QByteArray("\xFF\xD8\xFF");
    QTest::newRow(".Bmp") << "a.Bmp" << QByteArray("BM");
    QTest::newRow(".jpg") << "a.jpg" << QByteArray();
    QTest::newRow(".PNG") << "a.PNG" << QByteArray();
    QTest::newRow("none") << "a" << QByteArray();
}

void TestOutputWindow::extensionsTakenExactly()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, magic);
    Household h;
    h.click("Button13");
    h.ui.savePaths = {h.file(name)};
    h.click("GazouSave");
    if (magic.isEmpty()) {
        QCOMPARE(h.ui.informations, QStringList{"指定された拡張子では保存できません。"});
        QVERIFY(!QFile::exists(h.file(name)));
        QVERIFY(h.enclosing()); // a refusal leaves the enclosure input on
    } else {
        QVERIFY(h.read(h.file(name)).startsWith(magic));
        QVERIFY(!h.enclosing());
    }
}

void TestOutputWindow::copiesFitTheConfiguredBox()
{
    Household h;
    h.t.insert("SYSTEM_DATA", {{"ID", 9001}, {"SEL", 1002}, {"SUB1", 400}, {"SUB2", 100}});
    h.click("Haru_Crip");
    QCOMPARE(h.ui.clipboard.size(), QSize(400, 100));
    QCOMPARE(h.find<QLabel>("PasteImage")->pixmap().size(), QSize(400, 100));
    // The extent is taller than the box's proportions: white at the sides.
    QCOMPARE(h.ui.clipboard.pixel(2, 50), qRgb(255, 255, 255));
    QCOMPARE(h.ui.clipboard.pixel(397, 50), qRgb(255, 255, 255));

    // Without a row the ecomap copy is 660 x 440.
    h.click("EcoMap_Dosp");
    h.click("Eco_Crip");
    QCOMPARE(h.ui.clipboard.size(), QSize(660, 440));

    // A size too large to hold copies nothing and stops nothing.
    h.t.db().execute("UPDATE SYSTEM_DATA SET SUB1 = 2000000000, SUB2 = 2000000000 WHERE SEL = 1002");
    h.ui.clipboard = QImage();
    h.click("Haru_Crip");
    QVERIFY(h.ui.clipboard.isNull());
    QVERIFY(h.ui.errors.isEmpty());
}

void TestOutputWindow::printingFitsThePageWithItsProportions()
{
    Household h;
    // A cancelled print dialog still leaves the copy on the clipboard.
    h.click("Gazou_Insatu");
    QCOMPARE(h.ui.printDialogs, 1);
    QCOMPARE(h.ui.clipboard.size(), QSize(300, 200));

    h.ui.printedPdf = h.file("printed.pdf");
    h.click("Gazou_Insatu");
    QProcess render;
    render.start("pdftoppm", {"-png", "-r", "30", "-singlefile", h.ui.printedPdf, h.file("page")});
    QVERIFY(render.waitForFinished());
    const QImage page(h.file("page.png"));
    QVERIFY(!page.isNull());
    // The ink's bounding box has the extent's proportions, not the page's.
    QRect ink;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 200)
                ink |= QRect(x, y, 1, 1);
    const QRect extent = QRect(QPoint(263 - 60, 260 - 60), QPoint(380 + 60, 450 + 60)); // persons with margins
    const double expected = double(extent.width()) / extent.height();
    const double printed = double(ink.width()) / ink.height();
    QVERIFY2(std::abs(printed / expected - 1) < 0.15, qPrintable(QString("%1 vs %2").arg(printed).arg(expected)));
    QVERIFY(ink.width() > page.width() / 2); // as large as the page allows
    // The page's text is the name drawn, once (山 and 田 not their look-alike radicals).
    QProcess text;
    text.start("pdftotext", {h.ui.printedPdf, "-"});
    QVERIFY(text.waitForFinished());
    QCOMPARE(QString::fromUtf8(text.readAllStandardOutput()).count("山田花子"), 1);

    // Nothing at all once no household is chosen (the chosen one deleted).
    h.click("Button1");
    const int dialogs = h.ui.printDialogs;
    h.ui.clipboard = QImage();
    h.click("Gazou_Insatu");
    QCOMPARE(h.ui.printDialogs, dialogs);
    QVERIFY(h.ui.clipboard.isNull());
}

void TestOutputWindow::reportPanelWritesTheExportedBytes()
{
    Household h;
    // The exporter counts ages from the real clock; so does the window here.
    h.window.state().clock.setFixed(QDateTime::currentDateTime());
    h.click("Tyouhyou_Btn");
    QVERIFY(h.find<QWidget>("TyouhyouPanel")->isVisible());
    QCOMPARE(h.find<QLineEdit>("Tyouhyou_Setai")->text(), QString("山田"));
    auto *lines = h.find<QListWidget>("CSV_ListBox");
    QCOMPARE(lines->count(), 5);
    QCOMPARE(h.find<QListWidget>("SetaiTyouhyou")->count(), 5);
    QCOMPARE(lines->item(0)->text(), QString("\"世帯との関係機関\",\"名称\",\"関係\""));

    h.ui.savePaths = {h.file("report.csv")};
    h.click("Button20");
    QCOMPARE(h.ui.proposedPaths.last(), h.file("山田_" + QDate::currentDate().toString("yyyyMMdd") + ".CSV"));
    // The exporter writes the same bytes.
    h.t.db().close();
    QCOMPARE(QProcess::execute(HARUNIRE_BINARY_DIR "/harunire-export",
                               {"--db", h.t.file(), "--household", "1", "--csv", h.file("exported.csv")}),
             0);
    const QByteArray written = h.read(h.file("report.csv"));
    QVERIFY(!written.isEmpty());
    QCOMPARE(written, h.read(h.file("exported.csv")));
    h.click("Image8");
    QVERIFY(!h.find<QWidget>("TyouhyouPanel")->isVisible());
}

void TestOutputWindow::nothingWithoutATarget()
{
    Household h(false);
    for (const char *button : {"GazouSave", "Haru_Crip", "Tyouhyou_Btn"}) {
        h.ui.informations.clear();
        h.click(button);
        QCOMPARE(h.ui.informations, QStringList{"対象を選択してください。"});
    }
    QVERIFY(h.ui.proposedPaths.isEmpty());
    QVERIFY(h.ui.clipboard.isNull());
    QVERIFY(!h.find<QWidget>("TyouhyouPanel")->isVisible());
}

QTEST_MAIN(TestOutputWindow)
#include "tst_output_window.moc"
