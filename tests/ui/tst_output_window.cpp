#include "EcomapPanel.h"
#include "GenogramPanel.h"
#include "WindowHarness.h"

#include <QCheckBox>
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
    void proposedNamesStayInTheirFolder_data();
    void proposedNamesStayInTheirFolder();
    void copiesFitTheConfiguredBox();
    void printingFitsThePageWithItsProportions();
    void reportPanelWritesTheExportedBytes();
    void reportPanelNamesLostCharactersOrWritesUtf8();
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
    // Regression: the dialog offered Jpeg for a name that ends in .Gif.
    QCOMPARE(h.ui.selectedFilters.last(), QString("Gif (*.Gif)"));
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
    // Regression: x.png was refused, and the dialog closed.
    QTest::newRow(".jpg") << "a.jpg" << QByteArray("\xFF\xD8\xFF");
    QTest::newRow(".PNG") << "a.PNG" << QByteArray("\x89PNG");
    QTest::newRow(".gIF") << "a.gIF" << QByteArray("GIF89a");
    QTest::newRow("none") << "a" << QByteArray();
    QTest::newRow(".tif") << "a.tif" << QByteArray();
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
        // The dialog comes back on the refused name; only its cancel ends the enclosure.
        QCOMPARE(h.ui.proposedPaths.size(), 2);
        QCOMPARE(h.ui.proposedPaths.last(), h.file(name));
        QVERIFY(!h.enclosing());
    } else {
        QVERIFY(h.read(h.file(name)).startsWith(magic));
        QVERIFY(!h.enclosing());
    }
}

void TestOutputWindow::proposedNamesStayInTheirFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("proposed"); // the file name proposed in image/
    QTest::newRow("parent folders") << "../../x"
                                    << "_._.._x_J.Gif";
    QTest::newRow("absolute path") << "/etc/cron.d/x"
                                   << "_etc_cron.d_x_J.Gif";
    QTest::newRow("sub folder") << "a/b"
                                << "a_b_J.Gif";
    QTest::newRow("line break and tab") << "a\nb\tc"
                                        << "a_b_c_J.Gif";
    QTest::newRow("NUL") << QString("a") + QChar(0) + "b"
                         << "a_b_J.Gif";
    QTest::newRow("formula") << "=HYPERLINK(\"x\")"
                             << "=HYPERLINK(_x_)_J.Gif";
    QTest::newRow("refused by desktops") << "a\\b:c*d?e<f>g|h"
                                         << "a_b_c_d_e_f_g_h_J.Gif";
    QTest::newRow("option-like") << "-rf"
                                 << "_rf_J.Gif";
    QTest::newRow("hidden") << ".山田"
                            << "_山田_J.Gif";
    QTest::newRow("plain") << "山田 花子"
                           << "山田 花子_J.Gif";
}

// Regression: a name such as ../../x or /etc/cron.d/x became part of the proposed file
// name, and files were written outside the intended folder.
void TestOutputWindow::proposedNamesStayInTheirFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, proposed);
    Household h;
    h.t.db().execute("UPDATE CAST_D SET NAME = ? WHERE ID = 1", {name});
    h.chooseHousehold(0);
    h.click("GazouSave");
    QCOMPARE(h.ui.proposedPaths.last(), h.file("image/" + proposed));
    h.ui.printedPdf = h.file("printed.pdf");
    h.click("Gazou_Insatu");
    QCOMPARE(h.ui.proposedPrintFiles.last(), h.file("image/" + proposed.chopped(4) + ".pdf"));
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
    QCOMPARE(h.ui.printPreviews, 1);
    QCOMPARE(h.ui.clipboard.size(), QSize(300, 200));

    h.ui.printedPdf = h.file("printed.pdf");
    h.click("Gazou_Insatu");
    // The genogram's extent is taller than wide: portrait; the ecomap is wide: landscape.
    QCOMPARE(h.ui.printOrientations.last(), QPageLayout::Portrait);
    QCOMPARE(h.ui.proposedPrintFiles.last(), h.file("image/山田花子_J.pdf"));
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

    h.click("EcoMap_Dosp");
    h.ui.printedPdf.clear();
    h.click("EkoGazou_Insatu");
    QCOMPARE(h.ui.printOrientations.last(), QPageLayout::Landscape);
    QCOMPARE(h.ui.proposedPrintFiles.last(), h.file("image/山田花子_E.pdf"));

    // Nothing at all once no household is chosen (the chosen one deleted).
    h.click("Button1");
    const int dialogs = h.ui.printPreviews;
    h.ui.clipboard = QImage();
    h.click("Gazou_Insatu");
    QCOMPARE(h.ui.printPreviews, dialogs);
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
    h.releaseDatabase();
    QCOMPARE(QProcess::execute(HARUNIRE_BINARY_DIR "/harunire-export",
                               {"--db", h.t.file(), "--household", "1", "--csv", h.file("exported.csv")}),
             0);
    const QByteArray written = h.read(h.file("report.csv"));
    QVERIFY(!written.isEmpty());
    QCOMPARE(written, h.read(h.file("exported.csv")));
    h.click("Image8");
    QVERIFY(!h.find<QWidget>("TyouhyouPanel")->isVisible());
}

void TestOutputWindow::reportPanelNamesLostCharactersOrWritesUtf8()
{
    Household h;
    h.t.db().execute("UPDATE CAST_D SET NAME = '山田𠮷郎' WHERE ID = 2");
    h.window.state().clock.setFixed(QDateTime::currentDateTime());
    h.click("Tyouhyou_Btn");
    auto *utf8 = h.find<QCheckBox>("CsvUtf8_CHK");
    QCOMPARE(utf8->text(), QString("UTF-8で保存"));
    QVERIFY(!utf8->isChecked());

    // Shift_JIS: written, then the person hears whose characters became "?".
    h.ui.savePaths = {h.file("sjis.csv")};
    h.click("Button20");
    QVERIFY(h.read(h.file("sjis.csv")).contains("\"\x8e\x52\x93\x63?\x98\x59(\x95\x83)\""));
    QCOMPARE(h.ui.informations.size(), 1);
    QVERIFY2(h.ui.informations.last().contains("\n山田𠮷郎(父)：𠮷\n"), qPrintable(h.ui.informations.last()));
    QVERIFY(h.ui.informations.last().contains("UTF-8で保存"));

    // UTF-8: every character kept, no message, the exporter's bytes.
    utf8->click();
    h.ui.savePaths = {h.file("utf8.csv")};
    h.click("Button20");
    QCOMPARE(h.ui.informations.size(), 1);
    const QByteArray written = h.read(h.file("utf8.csv"));
    QVERIFY(written.startsWith("\xEF\xBB\xBF"));
    QVERIFY(written.contains("\"山田𠮷郎(父)\",\"男\""));
    h.releaseDatabase();
    QCOMPARE(QProcess::execute(HARUNIRE_BINARY_DIR "/harunire-export",
                               {"--db", h.t.file(), "--household", "1", "--csv", h.file("exported.csv"), "--csv-utf8"}),
             0);
    QCOMPARE(written, h.read(h.file("exported.csv")));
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
