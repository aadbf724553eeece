#include "AddMemberPanel.h"
#include "GenogramPanel.h"
#include "MemberDetailsPanel.h"
#include "WindowHarness.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QToolButton>

namespace {

// A household chosen in the window: the central child 太郎 (1) at (380, 450), its father
// 一郎 (2) at (263, 260) and an uncle (3) at (213, 190).
struct Family : WindowHarness {
    Family()
    {
        t.insert("SETAI", {{"ID", 1}, {"SETAI_ID", 1}, {"NAME", "山田"}, {"DATE_D", QDate(2026, 12, 12)}});
        add(1, 0, {380, 450}, "太郎", "本人", 1);
        add(2, 100, {263, 260}, "一郎", "父親");
        add(3, 101, {213, 190}, "次郎", "おじ");
        show();
        chooseHousehold(0);
    }
    void add(int id, int code, QPoint at, const QString &name, const QString &relationship, int main = 0)
    {
        t.insert("CAST_D", {{"ID", id},
                            {"CAST_ID", id},
                            {"SETAI_ID", 1},
                            {"CAST_SEL", code},
                            {"PNT_X", at.x()},
                            {"PNT_Y", at.y()},
                            {"NAME", name},
                            {"ZOKUGAR", relationship},
                            {"MAIN", main},
                            {"SEX", "男"},
                            {"NAME_DISP", 1}});
    }
    QPoint stored(int id)
    {
        const auto row = t.db().selectFirst("SELECT PNT_X, PNT_Y FROM CAST_D WHERE ID = ?", {id});
        return row ? QPoint(row->integer("PNT_X"), row->integer("PNT_Y")) : QPoint(-9999, -9999);
    }
    AppState &state() { return window.state(); }
    AddMemberPanel *addPanel() { return find<AddMemberPanel>("Cast_Tuika_PNL"); }
    MemberDetailsPanel *details() { return find<MemberDetailsPanel>("Family_Set_Pnl"); }
};

} // namespace

class TestCanvas : public QObject {
    Q_OBJECT
private slots:
    void grabBoxIsWiderThanSelectBox();
    void dropStoresTheReleasePoint();
    void rightClickOpensThePanelFromABaseOnly();
    void doubleClickOpensThePanel();
    void addingAMotherThroughThePanel();
    void keysNudgeTheSelectedPerson();
    void shiftButtonsMoveEveryone();
    void rowAlignmentStoresTheRows();
    void enclosureByClicks();
    void clickHitsOnAScaledWindow();
    void detailsRelationsAndDeletion();
    void custodyRoundTripAndRelationSources();
    void relatedPersonOutsideTheFamily();
    void addPanelPreselectsOnlyTheSexARelationshipImplies();
    void detailsShowTheRelativeJustAdded();
    void detailsAreEmptiedWhenTheirPersonGoes();
    void droppedPersonStaysOnTheCanvas_data();
    void droppedPersonStaysOnTheCanvas();
    void shiftedFamilyKeepsItsLinesJoined();
    void redrawLeavesNothingOfTheLastPicture();
};

void TestCanvas::grabBoxIsWiderThanSelectBox()
{
    Family f;
    f.clickCanvas({410, 460}); // 30 right of the child's top-centre
    QCOMPARE(f.state().personId, 0);
    QCOMPARE(f.stored(1), QPoint(380, 450));
    f.press({410, 460});
    f.release({500, 470});
    QCOMPARE(f.stored(1), QPoint(500, 470));
    QCOMPARE(f.state().genogram.persons[0].x, 500); // redrawn
}

void TestCanvas::dropStoresTheReleasePoint()
{
    Family f;
    f.press({380, 470});
    f.release({381, 470});
    QCOMPARE(f.stored(1), QPoint(381, 470));
    f.clickCanvas({381, 480});
    QCOMPARE(f.state().personId, 1);
    QCOMPARE(f.stored(1), QPoint(381, 470));
}

void TestCanvas::rightClickOpensThePanelFromABaseOnly()
{
    Family f;
    auto *panel = f.find<QWidget>("Cast_Tuika_PNL");
    f.clickCanvas({213, 200}, Qt::RightButton); // the uncle: not a base
    QVERIFY(!panel->isVisible());
    f.clickCanvas({263, 270}, Qt::RightButton);
    QVERIFY(panel->isVisible());
    QCOMPARE(f.addPanel()->base().castSel, 100);
    QCOMPARE(f.addPanel()->base().castId, 2);
    auto *choices = f.find<QListWidget>("Add_PNL_Zokugara");
    QCOMPARE(choices->count(), 6);
    QCOMPARE(choices->item(5)->text(), QString("妻"));
    QCOMPARE(f.state().personId, 0); // a right click selects nobody
}

void TestCanvas::doubleClickOpensThePanel()
{
    Family f;
    QTest::mouseDClick(f.canvas(), Qt::LeftButton, {}, f.onCanvas({380, 470}));
    QVERIFY(f.find<QWidget>("Cast_Tuika_PNL")->isVisible());
    QCOMPARE(f.addPanel()->base().castSel, 0);
    QCOMPARE(f.find<QListWidget>("Add_PNL_Zokugara")->count(), 3);
}

void TestCanvas::addingAMotherThroughThePanel()
{
    Family f;
    f.clickCanvas({380, 470}, Qt::RightButton);
    f.find<QLineEdit>("Add_cast_name")->setText("花子");
    f.click("SEttei");
    QCOMPARE(f.ui.informations, QStringList{"続柄を設定してください。"});
    QVERIFY(f.find<QWidget>("Cast_Tuika_PNL")->isVisible());
    // Regression: a row made current by Tab, without being selected, was taken as 父親.
    auto *relationships = f.find<QListWidget>("Add_PNL_Zokugara");
    relationships->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    QCOMPARE(relationships->currentRow(), 0);
    f.click("SEttei");
    QCOMPARE(f.ui.informations.size(), 2);
    QCOMPARE(f.ui.informations.last(), QString("続柄を設定してください。"));
    QCOMPARE(f.t.db().select("SELECT ID FROM CAST_D").size(), size_t(3));

    // The four sex buttons of the two panels are one group, and the panel opens with
    // none of them pressed.
    for (const char *name : {"New_Otoko", "New_Onna", "N_Otoko", "N_ONNA"})
        QVERIFY2(!f.find<QRadioButton>(name)->isChecked(), name);
    f.find<QRadioButton>("New_Otoko")->click();
    f.find<QRadioButton>("N_ONNA")->click();
    QVERIFY(!f.find<QRadioButton>("New_Otoko")->isChecked());
    QVERIFY(!f.find<QRadioButton>("N_Otoko")->isChecked());

    f.find<QListWidget>("Add_PNL_Zokugara")->setCurrentRow(1);
    f.click("SEttei");
    QVERIFY(!f.find<QWidget>("Cast_Tuika_PNL")->isVisible());
    const auto mother = f.t.db().selectFirst("SELECT * FROM CAST_D WHERE CAST_SEL = 200");
    QVERIFY(mother);
    QCOMPARE(mother->text("NAME"), QString("花子"));
    QCOMPARE(mother->text("ZOKUGAR"), QString("母親"));
    QCOMPARE(mother->text("SEX"), QString("女"));
    QCOMPARE(mother->integer("PNT_X"), 463);
    QCOMPARE(mother->integer("PNT_Y"), 260); // the father's row as drawn
    QCOMPARE(f.state().personId, mother->integer("ID"));
    QCOMPARE(f.state().genogram.personCount(), 4);
}

void TestCanvas::keysNudgeTheSelectedPerson()
{
    Family f;
    f.clickCanvas({380, 470});
    auto *keys = f.find<QLineEdit>("Key_IN_Dummy");
    QTest::keyClick(keys, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(f.stored(1), QPoint(385, 450));
    QTest::keyClick(keys, Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(keys, Qt::Key_Left);
    QTest::keyClick(keys, Qt::Key_A);
    QCOMPARE(f.stored(1), QPoint(384, 445));
    QCOMPARE(f.state().genogram.persons[0].x, 384);
}

void TestCanvas::shiftButtonsMoveEveryone()
{
    Family f;
    f.add(4, 5, {-500, 900}, "遠く", "");
    f.click("Image3"); // tag 2: up
    QCOMPARE(f.stored(1), QPoint(380, 435));
    QCOMPARE(f.stored(2), QPoint(263, 245));
    QCOMPARE(f.stored(4), QPoint(-500, 885));
    f.click("Image2"); // tag 1: right
    QCOMPARE(f.stored(3), QPoint(228, 175));
}

void TestCanvas::rowAlignmentStoresTheRows()
{
    Family f;
    f.add(4, 200, {463, 275}, "花子", "母親");
    f.add(5, 0, {300, 470}, "次郎", "次男");
    f.click("Button11");
    QCOMPARE(f.stored(4).y(), 260); // the parents' row: the father's y
    QCOMPARE(f.stored(5).y(), 450); // the children's row
    QCOMPARE(f.stored(3).y(), 210); // the father's siblings: 50 above the parents
}

void TestCanvas::enclosureByClicks()
{
    Family f;
    auto *frame = f.find<QWidget>("Rectangle17");
    f.click("Button13");
    QCOMPARE(f.window.genogramPanel()->mode(), GenogramPanel::Mode::Enclosing);
    QVERIFY(frame->styleSheet().contains("#d9e0fc"));
    f.clickCanvas({100, 100});
    QCOMPARE(f.window.genogramPanel()->enclosure().size(), size_t(1));
    for (const QPoint &point : f.window.genogramPanel()->enclosure())
        QCOMPARE(point, QPoint(100, 100));
    QCOMPARE(f.state().personId, 0); // clicks in the mode select nobody
    const QImage before = f.canvas()->image();
    f.clickCanvas({100, 500});
    f.clickCanvas({600, 500});
    QCOMPARE(f.window.genogramPanel()->enclosure().size(), size_t(3));
    for (int i = 0; i < 70; ++i)
        f.press({600, 100});
    QCOMPARE(f.window.genogramPanel()->enclosure().size(), size_t(61));
    QVERIFY(f.canvas()->image() != before);
    f.click("Button14");
    QCOMPARE(f.window.genogramPanel()->mode(), GenogramPanel::Mode::Normal);
    QCOMPARE(f.window.genogramPanel()->enclosure().size(), size_t(0));
    QVERIFY(frame->styleSheet().contains("white"));
}

void TestCanvas::clickHitsOnAScaledWindow()
{
    Family f;
    f.window.resize(1132, 667);
    QTRY_VERIFY(f.canvas()->width() < 600);
    f.clickCanvas({380, 470});
    QCOMPARE(f.state().personId, 1);
    QCOMPARE(f.find<QLineEdit>("Cast_name")->text(), QString("太郎"));
}

void TestCanvas::detailsRelationsAndDeletion()
{
    Family f;
    f.clickCanvas({380, 470});
    QCOMPARE(f.find<QLineEdit>("Cast_name")->text(), QString("太郎"));
    QVERIFY(f.find<QCheckBox>("Main_CB")->isChecked());
    QVERIFY(f.find<QWidget>("Del_BTN")->isVisible());
    auto *others = f.find<QListWidget>("Family_LST");
    QCOMPARE(others->count(), 2);
    QCOMPARE(others->item(0)->text(), QString("一郎"));

    // 良好 between the child and its father, then seen from the father.
    QTest::mouseClick(others->viewport(), Qt::LeftButton, {}, others->visualItemRect(others->item(0)).center());
    QCOMPARE(f.details()->partner(), 2);
    QCOMPARE(f.details()->partnerLabel(), QString("一郎 (父親)"));
    f.click("Btn2");
    QCOMPARE(f.t.db().selectFirst("SELECT SEL FROM KANKEI_SETAI")->integer("SEL"), 1);
    QCOMPARE(f.state().genogram.relations.size(), size_t(1));

    f.clickCanvas({263, 280});
    QCOMPARE(f.state().personId, 2);
    QVERIFY(!f.find<QToolButton>("Btn2")->isChecked());
    QTest::mouseClick(others->viewport(), Qt::LeftButton, {}, others->visualItemRect(others->item(0)).center());
    QVERIFY(f.find<QToolButton>("Btn2")->isChecked());

    // Deleting the father, after a first Cancel.
    f.ui.answers = {false, true};
    f.click("Del_BTN");
    QVERIFY(f.t.db().selectFirst("SELECT ID FROM CAST_D WHERE ID = 2"));
    f.click("Del_BTN");
    QCOMPARE(f.ui.confirmations.last(), QString("\"一郎\" の情報を全て削除します、よろしいですか？"));
    QVERIFY(!f.t.db().selectFirst("SELECT ID FROM CAST_D WHERE ID = 2"));
    QVERIFY(f.t.db().select("SELECT ID FROM KANKEI_SETAI").empty());
    QCOMPARE(f.state().genogram.personCount(), 2);
    QVERIFY(f.ui.errors.isEmpty());
}

void TestCanvas::custodyRoundTripAndRelationSources()
{
    Family f;
    f.clickCanvas({380, 470});
    QVERIFY(f.find<QWidget>("SINKEN")->isVisible());
    f.find<QRadioButton>("FUMEI")->setChecked(true);
    f.find<QLineEdit>("Cast_name")->setText("O'Hara");
    f.click("Button6");
    const auto child = f.t.db().selectFirst("SELECT SINKEN, NAME FROM CAST_D WHERE ID = 1");
    QCOMPARE(child->integer("SINKEN"), 3);
    QCOMPARE(child->text("NAME"), QString("O'Hara"));
    f.clickCanvas({263, 280});
    QVERIFY(!f.find<QWidget>("SINKEN")->isVisible());
    f.find<QRadioButton>("RYOUSIN")->setChecked(true);
    f.clickCanvas({380, 470});
    QVERIFY(f.find<QRadioButton>("FUMEI")->isChecked());

    // A related person outside the family takes its relation sources from the list.
    f.click("Button9");
    const int related = f.t.db().selectFirst("SELECT ID FROM CAST_D WHERE CAST_SEL = -1")->integer("ID");
    f.clickCanvas({120, 270});
    QCOMPARE(f.state().personId, related);
    QVERIFY(f.find<QWidget>("Kankeimoto_PNL")->isVisible());
    QVERIFY(!f.find<QWidget>("Button10")->isEnabled());
    f.click("SpeedButton2");
    QVERIFY(f.find<QWidget>("Button10")->isEnabled());
    auto *others = f.find<QListWidget>("Family_LST");
    QTest::mouseClick(others->viewport(), Qt::LeftButton, {}, others->visualItemRect(others->item(1)).center());
    QCOMPARE(f.find<QLineEdit>("Kankeimei1")->text(), QString("一郎 (父親)"));
    f.click("Button10");
    const auto row = f.t.db().selectFirst("SELECT KANKEI_MOTO_ID_1, KANKEIMOTO_1 FROM CAST_D WHERE ID = ?", {related});
    QCOMPARE(row->integer("KANKEI_MOTO_ID_1"), 2);
    QCOMPARE(row->text("KANKEIMOTO_1"), QString("一郎 (父親)"));
}

void TestCanvas::relatedPersonOutsideTheFamily()
{
    WindowHarness empty;
    empty.t.insertHousehold("山田");
    empty.show();
    empty.click("Button9"); // no household chosen
    QCOMPARE(empty.t.db().select("SELECT ID FROM CAST_D").size(), size_t(1));

    Family f;
    f.click("Button9");
    const auto row = f.t.db().selectFirst("SELECT * FROM CAST_D WHERE CAST_SEL = -1");
    QVERIFY(row);
    QCOMPARE(QPoint(row->integer("PNT_X"), row->integer("PNT_Y")), QPoint(120, 250));
    QCOMPARE(f.state().genogram.personCount(), 4);
    // Regression: the details stayed on the previous person, so the newcomer's name typed
    // there renamed someone else.
    QCOMPARE(f.state().personId, row->integer("ID"));
    QCOMPARE(f.window.detailsPanel()->shownPerson(), row->integer("ID"));
    f.find<QLineEdit>("Cast_name")->setText("担任");
    f.click("Button6");
    QCOMPARE(f.t.db().selectFirst("SELECT NAME FROM CAST_D WHERE CAST_SEL = -1")->text("NAME"), QString("担任"));
    f.click("Button9");
    QCOMPARE(f.t.db().select("SELECT ID FROM CAST_D WHERE CAST_SEL = -1 AND PNT_X = 120 AND PNT_Y = 310").size(),
             size_t(1));
}

// Regression: the add panel carried the last sex over, so a grandmother added right after a
// grandfather was stored as a man.
void TestCanvas::addPanelPreselectsOnlyTheSexARelationshipImplies()
{
    Family f;
    bool openedClean = true;
    const auto addFromFather = [&](int choice, const char *press = nullptr) {
        f.clickCanvas({263, 280}, Qt::RightButton);
        openedClean &= !f.find<QRadioButton>("N_Otoko")->isChecked() && !f.find<QRadioButton>("N_ONNA")->isChecked();
        f.find<QListWidget>("Add_PNL_Zokugara")->setCurrentRow(choice);
        if (press)
            f.find<QRadioButton>(press)->click();
        f.click("SEttei");
        return f.state().personId;
    };
    const auto sexOf = [&](int id) {
        return f.t.db().selectFirst("SELECT SEX FROM CAST_D WHERE ID = ?", {id})->text("SEX");
    };
    const int grandfather = addFromFather(2);
    QCOMPARE(sexOf(grandfather), QString("男"));
    const int grandmother = addFromFather(3);
    QCOMPARE(sexOf(grandmother), QString("女"));
    // A sibling has no implied sex: none pressed, none stored, and the details say 不明.
    const int sibling = addFromFather(1);
    QCOMPARE(f.t.db().selectFirst("SELECT SEX FROM CAST_D WHERE ID = ?", {sibling})->isNull("SEX"), true);
    QVERIFY(f.find<QRadioButton>("S_Fumei")->isChecked());
    // The person may override what was preselected.
    const int wife = addFromFather(0, "N_Otoko");
    QCOMPARE(sexOf(wife), QString("男"));
    QVERIFY(openedClean);
    // Picking 父親 then 兄弟(姉妹) takes the preselection back.
    f.clickCanvas({263, 280}, Qt::RightButton);
    auto *choices = f.find<QListWidget>("Add_PNL_Zokugara");
    choices->setCurrentRow(2);
    QVERIFY(f.find<QRadioButton>("N_Otoko")->isChecked());
    choices->setCurrentRow(1);
    QVERIFY(!f.find<QRadioButton>("N_Otoko")->isChecked());
}

// Regression: after an addition the panel still showed the base person while saving into
// the new one, which then took the base person's name and birth date.
void TestCanvas::detailsShowTheRelativeJustAdded()
{
    Family f;
    f.clickCanvas({380, 470});
    QCOMPARE(f.find<QLineEdit>("Cast_name")->text(), QString("太郎"));
    f.clickCanvas({380, 470}, Qt::RightButton);
    f.find<QLineEdit>("Add_cast_name")->setText("花子");
    f.find<QLineEdit>("Tuika_Seinengappi")->setText("1955/06/10");
    f.find<QListWidget>("Add_PNL_Zokugara")->setCurrentRow(1); // 母親
    f.click("SEttei");
    const int mother = f.t.db().selectFirst("SELECT ID FROM CAST_D WHERE CAST_SEL = 200")->integer("ID");
    QCOMPARE(f.state().personId, mother);
    QCOMPARE(f.find<QLineEdit>("Cast_name")->text(), QString("花子"));
    QCOMPARE(f.find<QLineEdit>("SEINENGAPPI")->text(), QString("1955/06/10"));

    f.find<QLineEdit>("Tel1")->setText("03-1234-5678");
    f.click("Button6");
    const auto row = f.t.db().selectFirst("SELECT NAME, B_DAY, TEL FROM CAST_D WHERE ID = ?", {mother});
    QCOMPARE(row->text("NAME"), QString("花子"));
    QCOMPARE(row->date("B_DAY"), QDate(1955, 6, 10));
    QCOMPARE(row->text("TEL"), QString("03-1234-5678"));
    QCOMPARE(f.t.db().selectFirst("SELECT NAME FROM CAST_D WHERE ID = 1")->text("NAME"), QString("太郎"));
}

// Regression: after a deletion or a change of household the panel kept the old person;
// a relation button then stored a line for the deleted person, which the next new person
// (MAX + 1 reuses the id) inherited.
void TestCanvas::detailsAreEmptiedWhenTheirPersonGoes()
{
    Family f;
    auto *panel = f.find<QWidget>("Family_Set_Pnl");
    QVERIFY(!panel->isEnabled()); // nobody selected yet
    f.clickCanvas({263, 280});
    QVERIFY(panel->isEnabled());
    auto *others = f.find<QListWidget>("Family_LST");
    QTest::mouseClick(others->viewport(), Qt::LeftButton, {}, others->visualItemRect(others->item(0)).center());
    f.click("Btn2");
    QCOMPARE(f.t.db().select("SELECT ID FROM KANKEI_SETAI").size(), size_t(1));

    f.click("Del_BTN");
    QCOMPARE(f.state().personId, 0);
    QCOMPARE(f.details()->partner(), 0);
    QVERIFY(!panel->isEnabled());
    QVERIFY(f.find<QLineEdit>("Cast_name")->text().isEmpty());
    QVERIFY(!f.find<QToolButton>("Btn2")->isChecked());
    QCOMPARE(others->count(), 0);
    // Even driven past the disabled panel, nothing is stored for the deleted person.
    f.find<QToolButton>("Btn1")->setEnabled(true);
    f.find<QToolButton>("Btn1")->click();
    QVERIFY(f.t.db().select("SELECT ID FROM KANKEI_SETAI").empty());

    f.clickCanvas({380, 470});
    QCOMPARE(f.find<QLineEdit>("Cast_name")->text(), QString("太郎"));
    f.chooseHousehold(0);
    QCOMPARE(f.state().personId, 0);
    QVERIFY(!panel->isEnabled());
    QVERIFY(f.find<QLineEdit>("Cast_name")->text().isEmpty());
    f.find<QLineEdit>("Cast_name")->setText("上書き");
    f.find<QAbstractButton>("Button6")->click();
    QCOMPARE(f.t.db().selectFirst("SELECT NAME FROM CAST_D WHERE ID = 1")->text("NAME"), QString("太郎"));
    QVERIFY(f.ui.errors.isEmpty());
}

void TestCanvas::droppedPersonStaysOnTheCanvas_data()
{
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<QPoint>("stored");
    QTest::newRow("inside") << QPoint(500, 300) << QPoint(500, 300);
    QTest::newRow("past the right and bottom") << QPoint(900, 700) << QPoint(724, 547);
    QTest::newRow("past the left and top") << QPoint(-300, -40) << QPoint(25, 0);
    QTest::newRow("half off the right edge") << QPoint(740, 100) << QPoint(724, 100);
}

// Regression: a person dropped off the canvas was stored there and disappeared.
void TestCanvas::droppedPersonStaysOnTheCanvas()
{
    QFETCH(QPoint, release);
    QFETCH(QPoint, stored);
    Family f;
    f.press({380, 470});
    f.release(release);
    QCOMPARE(f.stored(1), stored);
}

// Regression: the arrows moved every person but not the descent point, which left the
// marriage and descent lines behind at x = 363.
void TestCanvas::shiftedFamilyKeepsItsLinesJoined()
{
    Family f;
    const QImage before = f.canvas()->image();
    for (const char *arrow : {"Image2", "Image2", "Image2", "Image3"})
        f.click(arrow);
    QCOMPARE(f.state().genogram.descent.x(), 363 + 45);
    QCOMPARE(f.state().genogram.descent.y(), 360 - 15);
    const QImage shifted = f.canvas()->image();
    // The whole picture moved by (45, -15): the descent line's column with it.
    for (int y = 300; y < 420; y += 7)
        QCOMPARE(shifted.pixel(363 + 45, y - 15), before.pixel(363, y));
    QVERIFY(shifted.pixel(363, 330) == 0xFFFFFFFEu || shifted.pixel(363, 330) == 0xFFFFFFFFu);

    // The household keeps its descent point when chosen again, and so does the export.
    f.chooseHousehold(0);
    QCOMPARE(f.state().genogram.descent.x(), 408);
    QCOMPARE(f.canvas()->image(), shifted);
    // A relative added after the shift takes its place from the shifted point.
    f.clickCanvas({425, 455}, Qt::RightButton);
    f.find<QListWidget>("Add_PNL_Zokugara")->setCurrentRow(1); // 母親
    f.click("SEttei");
    QCOMPARE(f.t.db().selectFirst("SELECT PNT_X FROM CAST_D WHERE CAST_SEL = 200")->integer("PNT_X"), 408 + 100);
}

// Regression: the bitmap's last row and column kept pieces of the previous picture.
void TestCanvas::redrawLeavesNothingOfTheLastPicture()
{
    Family f;
    const QImage clean = f.canvas()->image();
    // A person dragged onto the last row and column draws into them ...
    f.add(4, -1, {745, 560}, QString(20, QChar(u'長')), "");
    f.chooseHousehold(0);
    QVERIFY(f.canvas()->image() != clean);
    // ... and once it is gone, the picture is the household's alone again.
    f.t.db().execute("DELETE FROM CAST_D WHERE ID = 4");
    f.chooseHousehold(0);
    QCOMPARE(f.canvas()->image(), clean);
}

QTEST_MAIN(TestCanvas)
#include "tst_canvas.moc"
