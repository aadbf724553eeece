#include "AgencyBlock.h"
#include "EcomapPanel.h"
#include "GenogramPanel.h"
#include "Pixels.h"
#include "ScaledSurface.h"
#include "WindowHarness.h"
#include "ecomap/EcomapLoader.h"
#include "ecomap/EcomapPainter.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QProcess>

namespace {

// A household chosen in the window: 太郎 (1) at (380, 450) with his name shown, his father
// 一郎 (2) at (263, 260), the household's link to 市役所 at (200, 100) as 良好, and the
// father's link to 病院 at (1000, 750).
struct Household : WindowHarness {
    Household()
    {
        t.insert("SETAI", {{"ID", 1}, {"SETAI_ID", 1}, {"NAME", "山田"}, {"DATE_D", QDate(2026, 12, 12)}});
        add(1, 0, {380, 450}, "太郎", 1);
        add(2, 100, {263, 260}, "一郎", 0);
        t.insert("KANKEI_KIKAN", {{"ID", 1},
                                  {"SETAI_ID", 1},
                                  {"KIKANMEI", "市役所"},
                                  {"SEL", 1},
                                  {"POS_X", 200},
                                  {"POS_Y", 100},
                                  {"MEMO", "月1回"}});
        t.insert("KANKEI_KIKAN_KOJIN",
                 {{"ID", 1}, {"CAST_ID", 2}, {"SETAI_ID", 1}, {"KIKANMEI", "病院"}, {"POS_X", 1000}, {"POS_Y", 750}});
        t.insert("KIKANMEI", {{"ID", 1}, {"KIKANMEI", "市役所"}, {"ZIP", "100-0001"}});
        show();
        chooseHousehold(0);
    }
    void add(int id, int code, QPoint at, const QString &name, int main)
    {
        t.insert("CAST_D", {{"ID", id},
                            {"CAST_ID", id},
                            {"SETAI_ID", 1},
                            {"CAST_SEL", code},
                            {"PNT_X", at.x()},
                            {"PNT_Y", at.y()},
                            {"NAME", name},
                            {"MAIN", main},
                            {"SEX", "男"},
                            {"NAME_DISP", 1}});
    }
    EcomapPanel *panel() { return window.ecomapPanel(); }
    BitmapView *ecomap() { return panel()->view(); }
    QPoint onEcomap(QPointF pixel)
    {
        return {int(std::lround(pixel.x() * ecomap()->width() / 1331.0)),
                int(std::lround(pixel.y() * ecomap()->height() / 887.0))};
    }
    void drag(QPoint from, QPoint toWidgetPoint)
    {
        QTest::mousePress(ecomap(), Qt::LeftButton, {}, onEcomap(from));
        QTest::mouseRelease(ecomap(), Qt::LeftButton, {}, toWidgetPoint);
    }
    QPoint stored(const char *table, int id)
    {
        const auto row =
            t.db().selectFirst(QStringLiteral("SELECT POS_X, POS_Y FROM %1 WHERE ID = ?").arg(table), {id});
        return {row->integer("POS_X"), row->integer("POS_Y")};
    }
    void type(const char *row, const QString &name)
    {
        auto *combo = find<QComboBox>(row);
        combo->setFocus();
        combo->lineEdit()->selectAll();
        // Typed as an input method hands over Japanese text: all at once.
        combo->lineEdit()->insert(name);
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    }
    QStringList lines(const char *list)
    {
        QStringList texts;
        for (int i = 0; i < find<QListWidget>(list)->count(); ++i)
            texts << find<QListWidget>(list)->item(i)->text();
        return texts;
    }
};

} // namespace

class TestEcomapWindow : public QObject {
    Q_OBJECT
private slots:
    void openingNeedsATarget();
    void showsTheExportedPictureWithTheArrowsInFront();
    void pressPicksAndReleaseMoves();
    void dropIsRoundedAndKeptOnTheCanvas_data();
    void dropIsRoundedAndKeptOnTheCanvas();
    void dropInTheWindowIsKeptOnTheCanvas();
    void agencyRowsWriteAtOnceAndShowAtTheNextDisplay();
    void shiftAndClose();
};

void TestEcomapWindow::openingNeedsATarget()
{
    Household h;
    h.t.db().execute("UPDATE CAST_D SET NAME_DISP = 0 WHERE ID = 1");
    h.chooseHousehold(0);
    h.click("EcoMap_Dosp");
    QCOMPARE(h.ui.informations, QStringList{"対象を選択してください。"});
    QVERIFY(!h.panel()->isVisible());
}

void TestEcomapWindow::showsTheExportedPictureWithTheArrowsInFront()
{
    Household h;
    h.click("EcoMap_Dosp");
    QVERIFY(h.panel()->isVisible());
    QVERIFY(h.ui.informations.isEmpty());
    const QImage shown = h.ecomap()->image();
    QCOMPARE(shown.size(), QSize(1331, 887));
    QCOMPARE(h.lines("ListBox2"), (QStringList{"X=200X=100", "X=1000X=750"}));
    QCOMPARE(h.lines("Kikan_List").size(), 2);

    // The shift arrows lie over the panel and take clicks.
    QWidget *arrows = h.window.genogramPanel()->shiftPanel();
    const QPoint arrowCentre = arrows->geometry().center();
    QWidget *hit = h.window.surface()->childAt(arrowCentre);
    QVERIFY(hit == arrows || arrows->isAncestorOf(hit));

    // The exporter writes the same bitmap.
    h.releaseDatabase();
    const QString out = h.t.folder() + "/ecomap.png";
    QProcess exporter;
    exporter.start(HARUNIRE_BINARY_DIR "/harunire-export", {"--db", h.t.file(), "--household", "1", "--ecomap", out});
    QVERIFY(exporter.waitForFinished(60000));
    QCOMPARE(exporter.exitCode(), 0);
    const QString differing = Pixels::differences(QImage(out), shown, "ecomap-export");
    QVERIFY2(differing.isEmpty(), qPrintable(differing));
}

void TestEcomapWindow::pressPicksAndReleaseMoves()
{
    Household h;
    h.click("EcoMap_Dosp");
    auto *details = h.find<QFrame>("Kankeikikan_Addr");

    // A press on the person-only agency: no household link, the details box is disabled.
    QTest::mousePress(h.ecomap(), Qt::LeftButton, {}, h.onEcomap({1000, 750}));
    QVERIFY(!details->isEnabled());
    QTest::mouseRelease(h.ecomap(), Qt::LeftButton, {}, h.onEcomap({1000, 750}));
    // Picking a linked agency in a row makes its details savable again.
    QTest::mouseClick(h.find<QComboBox>("KIKAN1")->lineEdit(), Qt::LeftButton);
    QVERIFY(details->isEnabled());
    h.find<QLineEdit>("S_TEL")->setText("03-1111-2222");
    h.click("Button17");
    QCOMPARE(h.t.db().selectFirst("SELECT TEL FROM KIKANMEI WHERE KIKANMEI = '市役所'")->text("TEL"),
             QString("03-1111-2222"));
    QTest::mousePress(h.ecomap(), Qt::LeftButton, {}, h.onEcomap({1000, 750}));
    QTest::mouseRelease(h.ecomap(), Qt::LeftButton, {}, h.onEcomap({1000, 750}));
    QVERIFY(!details->isEnabled());

    // A press on the household's agency: its details and memo, and its relation type.
    QTest::mousePress(h.ecomap(), Qt::LeftButton, {}, h.onEcomap({270, 120}));
    QVERIFY(details->isEnabled());
    QCOMPARE(h.find<QLineEdit>("S_MEISYOU")->text(), QString("市役所"));
    QCOMPARE(h.find<QLineEdit>("S_ZIP")->text(), QString("100-0001"));
    QCOMPARE(h.find<QPlainTextEdit>("Setai_Kankei_Memo")->toPlainText(), QString("月1回"));
    QVERIFY(h.find<QAbstractButton>("KSB2")->isChecked());
    // Released elsewhere: stored, and drawn there at once.
    QTest::mouseRelease(h.ecomap(), Qt::LeftButton, {}, h.onEcomap({500, 700}));
    const QPoint moved = h.stored("KANKEI_KIKAN", 1);
    QVERIFY2((moved - QPoint(500, 700)).manhattanLength() <= 2,
             qPrintable(QString("%1,%2").arg(moved.x()).arg(moved.y())));
    QCOMPARE(h.lines("ListBox2")[0], QString("X=%1X=%2").arg(moved.x()).arg(moved.y()));

    // The person-only agency, drawn after the household's, is picked and moved too.
    h.drag({1000, 750}, h.onEcomap({900, 300}));
    QVERIFY((h.stored("KANKEI_KIKAN_KOJIN", 1) - QPoint(900, 300)).manhattanLength() <= 2);

    // A press on nothing, then a release: nothing moves.
    h.drag({50, 850}, h.onEcomap({600, 600}));
    QVERIFY((h.stored("KANKEI_KIKAN_KOJIN", 1) - QPoint(900, 300)).manhattanLength() <= 2);
}

void TestEcomapWindow::dropIsRoundedAndKeptOnTheCanvas_data()
{
    QTest::addColumn<QPointF>("release");
    QTest::addColumn<QPoint>("stored");
    QTest::newRow("halves to even") << QPointF(640.5, 99.5) << QPoint(640, 100);
    QTest::newRow("right of 1280, above the canvas") << QPointF(1300.2, -12.0) << QPoint(1280, 0);
    QTest::newRow("left of and below the canvas") << QPointF(-3.0, 950.0) << QPoint(0, 800);
    QTest::newRow("inside") << QPointF(1279.4, 799.6) << QPoint(1279, 800);
}

void TestEcomapWindow::dropIsRoundedAndKeptOnTheCanvas()
{
    QFETCH(QPointF, release);
    QFETCH(QPoint, stored);
    QCOMPARE(EcomapCanvas::dropPoint(release), stored);
}

// In the window, far outside the picture on both sides.
void TestEcomapWindow::dropInTheWindowIsKeptOnTheCanvas()
{
    Household h;
    h.click("EcoMap_Dosp");
    h.drag({200, 100}, QPoint(h.ecomap()->width() + 40, -30));
    QCOMPARE(h.stored("KANKEI_KIKAN", 1), QPoint(1280, 0));
    // The same-named link of a person of the household moves with it.
    h.t.insert("KANKEI_KIKAN_KOJIN",
               {{"ID", 2}, {"CAST_ID", 1}, {"SETAI_ID", 1}, {"KIKANMEI", "市役所"}, {"POS_X", 10}, {"POS_Y", 10}});
    h.click("Button12");
    h.drag({1280, 0}, QPoint(-30, h.ecomap()->height() + 40));
    QCOMPARE(h.stored("KANKEI_KIKAN", 1), QPoint(0, 800));
    QCOMPARE(h.stored("KANKEI_KIKAN_KOJIN", 2), QPoint(0, 800));
}

void TestEcomapWindow::agencyRowsWriteAtOnceAndShowAtTheNextDisplay()
{
    Household h;
    // The household's links show in its rows as soon as it is chosen.
    QCOMPARE(h.find<QComboBox>("KIKAN1")->currentText(), QString("市役所"));
    // No person selected: the person block takes no input.
    QVERIFY(!h.find<QFrame>("Renkei_Re")->isEnabled());

    h.click("EcoMap_Dosp");
    h.type("KIKAN2", "児童相談所");
    const auto link = h.t.db().selectFirst("SELECT SEL, POS_X, POS_Y FROM KANKEI_KIKAN WHERE KIKANMEI = '児童相談所'");
    QVERIFY(link);
    QCOMPARE(link->integer("SEL"), 1);
    QCOMPARE(h.lines("ListBox2").size(), 2); // not drawn yet
    h.click("Button12");
    QCOMPARE(h.lines("ListBox2").size(), 3);

    // The relation buttons act on the agency named in the details box.
    QTest::mouseClick(h.find<QComboBox>("KIKAN2")->lineEdit(), Qt::LeftButton);
    QCOMPARE(h.find<QLineEdit>("S_MEISYOU")->text(), QString("児童相談所"));
    h.click("KSB3");
    QCOMPARE(h.t.db().selectFirst("SELECT SEL FROM KANKEI_KIKAN WHERE KIKANMEI = '児童相談所'")->integer("SEL"), 2);

    // The delete icon removes the link without asking.
    h.click("Image40");
    QVERIFY(!h.t.db().selectFirst("SELECT ID FROM KANKEI_KIKAN WHERE KIKANMEI = '児童相談所'"));
    QCOMPARE(h.find<QComboBox>("KIKAN2")->currentText(), QString());
    QVERIFY(h.ui.confirmations.isEmpty());

    // A person selected on the genogram: the person rows show and take its links.
    h.click("Image18");
    h.clickCanvas({263, 280});
    QVERIFY(h.find<QFrame>("Renkei_Re")->isEnabled());
    QCOMPARE(h.find<QComboBox>("KIKAN_01")->currentText(), QString("病院"));
    h.type("KIKAN_02", "O'Neil");
    QVERIFY(h.t.db()
                .selectFirst("SELECT SEL FROM KANKEI_KIKAN_KOJIN WHERE CAST_ID = 2 AND KIKANMEI = 'O''Neil'")
                ->isNull("SEL"));
    QCOMPARE(h.t.db().selectFirst("SELECT KIKAN_02 FROM CAST_D WHERE ID = 2")->text("KIKAN_02"), QString("O'Neil"));
    h.click("CSB6"); // 解除 without a picked agency: the name box is empty, nothing changes
    QTest::mouseClick(h.find<QComboBox>("KIKAN_01")->lineEdit(), Qt::LeftButton);
    h.click("CSB6");
    QCOMPARE(h.t.db().selectFirst("SELECT SEL FROM KANKEI_KIKAN_KOJIN WHERE KIKANMEI = '病院'")->integer("SEL"), 5);
    h.click("EcoMap_Dosp");
    QCOMPARE(h.lines("ListBox2").size(), 3); // 解除 keeps the agency on the picture
}

void TestEcomapWindow::shiftAndClose()
{
    Household h;
    h.click("EcoMap_Dosp");
    const QImage before = h.ecomap()->image();
    h.click("Image2"); // the family 15 to the right, on both pictures
    QVERIFY(h.ecomap()->image() != before);
    QVERIFY(h.panel()->isVisible());

    // On a smaller window a press still lands on the agency.
    h.window.resize(1132, 667);
    QTRY_VERIFY(h.ecomap()->width() < 900);
    QTest::mousePress(h.ecomap(), Qt::LeftButton, {}, h.onEcomap({200, 100}));
    QCOMPARE(h.panel()->agencies()->pickedName(), QString("市役所"));
    QTest::mouseRelease(h.ecomap(), Qt::LeftButton, {}, h.onEcomap({200, 100}));

    h.click("Image18");
    QVERIFY(!h.panel()->isVisible());
    QVERIFY(!h.panel()->isOpen());
    // Closed, a shift redraws the genogram only.
    const QImage closed = h.ecomap()->image();
    h.click("Image2");
    QCOMPARE(h.ecomap()->image(), closed);
}

QTEST_MAIN(TestEcomapWindow)
#include "tst_ecomap_window.moc"
