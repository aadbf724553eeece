#include "Pixels.h"
#include "TestDatabase.h"
#include "ecomap/EcomapLoader.h"
#include "ecomap/EcomapPainter.h"
#include "genogram/GenogramPainter.h"

#include <QPainter>
#include <QTest>

namespace {

constexpr QRgb Black = 0xFF000000;
constexpr QRgb Blue = 0xFF0000FF;
constexpr QRgb Green = 0xFF008000;
constexpr QRgb Purple = 0xFFCC14DA;
constexpr QRgb LightGreen = 0xFF14DA36;
constexpr QRgb Red = 0xFFF81F1F;

DrawnPerson person(int code, int x, int y, const char *sex)
{
    DrawnPerson p;
    p.code = code;
    p.x = x;
    p.y = y;
    p.sex = QString::fromUtf8(sex);
    return p;
}

DrawnAgency householdAgency(const QString &name, QPoint centre, int sel)
{
    return {name, centre, sel, EcomapCanvas::Centre, true};
}

DrawnAgency personAgency(const QString &name, QPoint centre, int sel, QPoint anchor)
{
    return {name, centre, sel, anchor, false};
}

QImage render(const EcomapScene &scene)
{
    QImage canvas;
    EcomapPainter::paintCanvas(canvas, scene);
    return canvas;
}

QImage line(int sel, QPoint anchor, QPoint centre)
{
    QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    EcomapPainter::drawAgencyLine(painter, sel, anchor, centre);
    return image;
}

// How much of one pixel the colour covers over white, 0 … 1.
double coverage(QRgb pixel, QRgb colour)
{
    double best = 0;
    const int channels[][2] = {
        {qRed(pixel), qRed(colour)}, {qGreen(pixel), qGreen(colour)}, {qBlue(pixel), qBlue(colour)}};
    for (const auto &[shown, pure] : channels)
        if (255 - pure > 60)
            best = std::max(best, double(255 - shown) / (255 - pure));
    return best;
}

// Ink of the colour along a horizontal run.
int inkAlong(const QImage &image, int y, int fromX, int toX, QRgb colour)
{
    return Pixels::countInk(image, QRect(fromX, y, toX - fromX + 1, 1), colour);
}

} // namespace

class TestEcomap : public QObject {
    Q_OBJECT
private slots:
    void emptyHouseholdIsTheCircle();
    void householdAgencyOutsideAndInsideTheCircle();
    void lineStyles_data();
    void lineStyles();
    void familyIsTheGenogramShiftedByTheOrigin();
    void loaderReadsEveryAgencyInDrawingOrder();
    void namesWithTabsAndBreaksStayOnOneLine();
};

void TestEcomap::emptyHouseholdIsTheCircle()
{
    const QImage image = render(EcomapScene{});
    QCOMPARE(image.size(), QSize(1331, 887));
    for (const QPoint at : {QPoint(220, 380), QPoint(999, 380), QPoint(610, 130), QPoint(610, 629)})
        PIXELS_VERIFY(Pixels::hasInk(image, at, Black), image, QStringLiteral("circle"));
    for (const QPoint at : {QPoint(610, 380), QPoint(20, 20), QPoint(1300, 860), QPoint(225, 140)})
        PIXELS_VERIFY(Pixels::isBlank(image, at), image, QStringLiteral("circle"));
}

void TestEcomap::householdAgencyOutsideAndInsideTheCircle()
{
    EcomapScene scene;
    // A new link at (200, 100) as 良好, one inside the circle, and a person's agency on
    // top of that one.
    scene.agencies = {householdAgency("市役所", {200, 100}, 1), householdAgency("隠れた機関", {610, 380}, 0),
                      personAgency("見える機関", {610, 300}, 0, {700, 250})};
    const QImage image = render(scene);
    // The line shows between the box and the circle's edge, and not inside the circle.
    PIXELS_VERIFY(Pixels::hasInk(image, {300, 174}, Green), image, QStringLiteral("agency-line"));
    PIXELS_VERIFY(Pixels::isBlank(image, {500, 321}), image, QStringLiteral("agency-line"));
    // The box (116, 73)-(284, 127) with the name in black in its middle.
    for (const QPoint at : {QPoint(117, 100), QPoint(283, 100), QPoint(200, 74), QPoint(200, 126)})
        PIXELS_VERIFY(Pixels::hasInk(image, at, Black), image, QStringLiteral("agency-box"));
    QVERIFY(Pixels::countInk(image, QRect(170, 90, 60, 20), Black) > 20);
    QCOMPARE(Pixels::countInk(image, QRect(128, 94, 20, 12), Black), 0);
    // Under the white disc the household's agency is gone; the person's is drawn over it.
    PIXELS_VERIFY(Pixels::isBlank(image, {610, 407}), image, QStringLiteral("hidden"));
    PIXELS_VERIFY(Pixels::hasInk(image, {527, 300}, Black), image, QStringLiteral("hidden"));
    QVERIFY(Pixels::countInk(image, QRect(570, 290, 80, 20), Black) > 20);
}

void TestEcomap::lineStyles_data()
{
    QTest::addColumn<int>("sel");
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<double>("thickness"); // 0 for no line
    QTest::addColumn<bool>("dashed");
    QTest::newRow("関係あり") << 0 << Blue << 1.5 << false;
    QTest::newRow("良好") << 1 << Green << 3.0 << false;
    QTest::newRow("希薄") << 3 << Purple << 2.0 << true;
    QTest::newRow("不明") << 4 << LightGreen << 2.0 << true;
    QTest::newRow("解除") << 5 << Black << 0.0 << false;
    QTest::newRow("unknown code") << 9 << Black << 0.0 << false;
}

void TestEcomap::lineStyles()
{
    QFETCH(int, sel);
    QFETCH(QRgb, colour);
    QFETCH(double, thickness);
    QFETCH(bool, dashed);
    const QImage image = line(sel, {101, 100}, {300, 100});
    if (thickness == 0) {
        QCOMPARE(Pixels::countInk(image, image.rect(), Blue) + Pixels::countInk(image, image.rect(), Black), 0);
        return;
    }
    // Across the line: the sum of the coverage is its thickness (where a dash is inked).
    double across = 0;
    for (int x = 150; x < 175; ++x) {
        double sum = 0;
        for (int y = 94; y <= 106; ++y)
            sum += coverage(image.pixel(x, y), colour);
        across = std::max(across, sum);
    }
    QVERIFY2(std::abs(across - thickness) < 0.25, qPrintable(QString::number(across)));
    const int ink = inkAlong(image, 100, 101, 299, colour);
    if (dashed)
        QVERIFY2(ink > 100 && ink < 190, qPrintable(QString::number(ink)));
    else
        QVERIFY2(ink >= 198, qPrintable(QString::number(ink)));
    // 希薄 alone runs one pixel past the agency's centre.
    const bool pastTheCentre = Pixels::isInk(image.pixel(300, 100), colour, 0.9);
    QCOMPARE(pastTheCentre, sel == 3);
}

void TestEcomap::familyIsTheGenogramShiftedByTheOrigin()
{
    EcomapScene scene;
    DrawnPerson father = person(100, 263, 180, "男");
    father.divorced = true;
    DrawnPerson child = person(0, 363, 330, "女");
    child.central = true;
    child.showName = true;
    child.name = QStringLiteral("花子");
    child.custody = 1;
    child.annotation = QStringLiteral("注釈");
    child.age = 12;
    scene.family.persons = {father, person(200, 463, 180, "女"), child};
    scene.family.rowY[GenogramScene::ChildrenRow] = 330;

    QImage genogram;
    GenogramPainter::paintCanvas(genogram, scene.family);
    const QImage ecomap = render(scene);
    // Inside the circle, on its white disc: the same pixels, 200 right and 80 down.
    const QRect model(200, 150, 330, 270);
    const QString differing = Pixels::differences(ecomap.copy(model.translated(EcomapCanvas::Origin)),
                                                  genogram.copy(model), QStringLiteral("family"), 2, 0);
    QVERIFY2(differing.isEmpty(), qPrintable(differing));
    QVERIFY(Pixels::countInk(genogram.copy(model), QRect(0, 0, 330, 270), Black) > 300);

    // Relation lines: no white copy beside them, the faint ones two pixels thick, the
    // trouble line hatched from the second person.
    scene.family.persons = {person(5, 200, 200, "男"), person(5, 500, 200, "男"), person(5, 200, 400, "男"),
                            person(5, 503, 400, "男")};
    scene.family.rowY = {};
    scene.family.relations = {{3, {200, 200}, {500, 200}}, {2, {200, 400}, {503, 400}}};
    const QImage lines = render(scene);
    const int y = 80 + 200 + 25 - 8;
    PIXELS_VERIFY(Pixels::isInk(lines.pixel(550, y), Purple, 0.9) &&
                      Pixels::isInk(lines.pixel(550, y - 1), Purple, 0.9),
                  lines, QStringLiteral("faint"));
    // Ticks every 6 from the second person's end (703, 601, …), not from the first's
    // (400, 406, … 604).
    const int tickY = 80 + 400 + 25 - 8 - 4;
    PIXELS_VERIFY(Pixels::hasInk(lines, {601, tickY}, Red, 0), lines, QStringLiteral("trouble"));
    PIXELS_VERIFY(Pixels::isBlank(lines, {604, tickY}), lines, QStringLiteral("trouble"));
}

void TestEcomap::loaderReadsEveryAgencyInDrawingOrder()
{
    TestDatabase t;
    const int id = t.insertHousehold("山田");
    const int later = t.insertPerson(id, 100, 263, 260, "一郎");
    t.db().execute("UPDATE CAST_D SET TYUSYAKU = '今の注釈' WHERE ID = ?", {id});
    int linkId = 0;
    const auto link = [&](const char *table, int castId, const QString &name, QVariant sel, QVariant x, QVariant y) {
        QVariantMap row{{"ID", ++linkId}, {"SETAI_ID", id}, {"KIKANMEI", name},
                        {"SEL", sel},     {"POS_X", x},     {"POS_Y", y}};
        if (castId)
            row.insert("CAST_ID", castId);
        t.insert(table, row);
    };
    link("KANKEI_KIKAN_KOJIN", later, "学校", 1, 300, 300);
    link("KANKEI_KIKAN_KOJIN", id, "市役所", QVariant(), QVariant(), QVariant());
    link("KANKEI_KIKAN", 0, "市役所", 2, 200, 100);
    // Another household's links are not drawn.
    link("KANKEI_KIKAN", 0, "他", 1, 1, 1);
    t.db().execute("UPDATE KANKEI_KIKAN SET SETAI_ID = 999 WHERE KIKANMEI = '他'");
    // More agencies than an old fixed table of 41 held: every one is read.
    for (int i = 0; i < 45; ++i)
        link("KANKEI_KIKAN_KOJIN", later, QStringLiteral("機関%1").arg(i), 0, 10 * i, 20);

    const auto scene = EcomapLoader::loadScene(t.db(), id, QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
    QVERIFY(scene);
    QCOMPARE(scene->agencies.size(), size_t(48));
    const DrawnAgency &household = scene->agencies[0];
    QCOMPARE(household.name, QString("市役所"));
    QVERIFY(household.ofHousehold);
    QCOMPARE(household.anchor, EcomapCanvas::Centre);
    QCOMPARE(household.sel, 2);
    // Persons in id order: the central person's link (empty position and type read as 0),
    // then the father's.
    QCOMPARE(scene->agencies[1].centre, QPoint(0, 0));
    QCOMPARE(scene->agencies[1].sel, 0);
    QCOMPARE(scene->agencies[1].anchor, QPoint(200 + 380, 80 + 450 + 25));
    QCOMPARE(scene->agencies[2].name, QString("学校"));
    QCOMPARE(scene->agencies[2].anchor, QPoint(200 + 263, 80 + 260 + 25));
    QCOMPARE(scene->positionLines()[0], QString("X=200X=100"));
    QCOMPARE(scene->family.persons[0].annotation, QString("今の注釈"));

    // A press picks the agency drawn on top (the last drawn) whose area holds it, bounds
    // included. Regression: it picked the first, hidden under the others.
    QCOMPARE(scene->agencyAt({120, 75}), 0);
    QCOMPARE(scene->agencyAt({280, 125}), 0);
    QCOMPARE(scene->agencyAt({281, 100}), -1);
    QCOMPARE(scene->agencyAt({440, 20}), int(scene->agencies.size()) - 1);
}

// Tabs and line breaks stored in an agency's or a person's name are drawn as spaces.
void TestEcomap::namesWithTabsAndBreaksStayOnOneLine()
{
    const auto named = [](const QString &agency, const QString &person) {
        EcomapScene scene;
        scene.agencies = {householdAgency(agency, {200, 100}, 1)};
        DrawnPerson child = ::person(0, 363, 330, "女");
        child.showName = true;
        child.name = person;
        scene.family.persons = {child};
        return render(scene);
    };
    const QImage spaced = named(QStringLiteral("市 役所"), QStringLiteral("山田 花子"));
    QCOMPARE(named(QStringLiteral("市\n役所"), QStringLiteral("山田\t花子")), spaced);
    QCOMPARE(named(QStringLiteral("市\t役所"), QStringLiteral("山田\r花子")), spaced);
    QVERIFY(named(QStringLiteral("市役所"), QStringLiteral("山田 花子")) != spaced);
}

QTEST_MAIN(TestEcomap)
#include "tst_ecomap.moc"
