#include "Pixels.h"
#include "genogram/Canvas.h"
#include "genogram/GenogramPainter.h"

#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr QRgb Black = 0xFF000000;
constexpr QRgb FamilyTeal = 0xFF284D5E;
constexpr QRgb Blue = 0xFF0000FF;
constexpr QRgb Red = 0xFFFF0000;

DrawnPerson person(int code, int x, int y, const char *sex = "男", const std::function<void(DrawnPerson &)> &more = {})
{
    DrawnPerson p;
    p.code = code;
    p.x = x;
    p.y = y;
    p.sex = QString::fromUtf8(sex);
    if (more)
        more(p);
    return p;
}

GenogramScene household(std::vector<DrawnPerson> persons, std::vector<RelationLine> relations = {})
{
    GenogramScene data;
    int id = 0;
    for (DrawnPerson &p : persons) {
        p.rowId = p.castId = ++id;
        data.storedPositions.insert(p.rowId, QPoint(p.x, p.y));
    }
    data.persons = std::move(persons);
    data.relations = std::move(relations);
    return data;
}

QImage render(GenogramScene scene, std::vector<QPoint> enclosure = {})
{
    scene.enclosure = std::move(enclosure);
    QImage canvas = GenogramCanvas::blank();
    QPainter painter(&canvas);
    GenogramPainter::paint(painter, scene);
    return canvas;
}

struct Probe {
    QPoint at;
    QRgb colour; // 0: the place must stay blank
};

struct Scene {
    const char *name;
    GenogramScene data;
    std::vector<Probe> probes;
};

void checkProbes(const Scene &scene)
{
    const QImage image = render(scene.data);
    for (const Probe &probe : scene.probes) {
        const bool ok =
            probe.colour == 0 ? Pixels::isBlank(image, probe.at) : Pixels::hasInk(image, probe.at, probe.colour);
        if (!ok) {
            const QString message =
                QStringLiteral("%1: (%2, %3) expected %4, picture %5")
                    .arg(QLatin1String(scene.name))
                    .arg(probe.at.x())
                    .arg(probe.at.y())
                    .arg(probe.colour == 0 ? QStringLiteral("blank") : QString::number(probe.colour, 16))
                    .arg(Pixels::keep(image, QLatin1String(scene.name)));
            QFAIL(qPrintable(message));
        }
    }
}

auto central = [](DrawnPerson &p) { p.central = true; };
auto divorced = [](DrawnPerson &p) { p.divorced = true; };
auto separated = [](DrawnPerson &p) { p.separated = true; };

} // namespace

class TestGenogramPainter : public QObject {
    Q_OBJECT
private slots:
    void originAndScaleMoveTheWholePicture();
    void familyLines();
    void relationLines();
    void symbolsAndMarks();
    void fillsAndOutlines();
    void textsOfAPerson();
    void conflictLineSteps();
    void conflictLineOnlyWhereItShows();
    void dashedLineOnlyWhereItShows();
    void enclosure();
    void extentHoldsEverythingDrawn();
    void namesWithTabsAndBreaksStayOnOneLine();
    void everyPersonOfALargeHouseholdIsDrawn();
};

void TestGenogramPainter::familyLines()
{
    const Scene scenes[] = {
        {"lone central child",
         household({person(0, 380, 450, "男", central)}),
         {{{380, 435}, Black}, {{370, 425}, Black}, {{395, 425}, 0}, {{380, 415}, 0}}},
        {"parents without children",
         household({person(100, 263, 260), person(200, 463, 260, "女")}),
         {{{320, 285}, FamilyTeal}, {{420, 285}, FamilyTeal}, {{363, 300}, 0}, {{363, 272}, 0}}},
        {"two children at different heights",
         household({person(0, 380, 450), person(1, 300, 470), person(100, 263, 260), person(200, 463, 260, "女")}),
         {{{363, 400}, Black}, {{370, 425}, Black}, {{340, 445}, Black}, {{363, 436}, 0}}},
        {"grandfather without a father",
         household({person(0, 380, 450), person(300, 213, 100)}),
         {{{260, 125}, 0}, {{213, 180}, 0}}},
        {"grandparents above the father",
         household({person(100, 263, 260), person(300, 213, 100), person(400, 313, 100, "女")}),
         {{{250, 125}, FamilyTeal}, {{263, 200}, FamilyTeal}, {{275, 125}, FamilyTeal}}},
        {"three other wives",
         household({person(100, 263, 260), person(110, 163, 260, "女"), person(120, 63, 260, "女"),
                    person(130, -37, 260, "女")}),
         {{{230, 285}, FamilyTeal},
          {{230, 289}, FamilyTeal},
          {{230, 293}, FamilyTeal},
          {{230, 297}, 0},
          {{230, 281}, 0}}},
        {"child of an other wife hangs from her line",
         household({person(100, 263, 260), person(110, 163, 260, "女"), person(111, 150, 450)}),
         {{{213, 300}, FamilyTeal}, {{180, 425}, FamilyTeal}, {{150, 435}, FamilyTeal}}},
        {"divorced father, separated mother",
         household({person(100, 263, 260, "男", divorced), person(200, 463, 260, "女", separated)}),
         {{{295, 280}, Black}, {{299, 280}, Black}, {{303, 280}, 0}, {{421, 280}, Black}, {{426, 280}, 0}}},
        {"divorced child",
         household({person(0, 380, 450, "男", divorced)}),
         {{{373, 431}, Black}, {{377, 431}, Black}}},
        {"separated child", household({person(0, 380, 450, "男", separated)}), {{{373, 431}, Black}, {{377, 431}, 0}}},
        {"other related person between two sources",
         household({person(100, 263, 260), person(200, 463, 260, "女"),
                    person(-1, 620, 300, "女",
                           [](DrawnPerson &p) {
                               p.relationSource1 = 2;
                               p.relationSource2 = 1;
                           })}),
         // Below both sources: T = 305, e = -(40 / 2), h = 315, m = 363, the upper source the father.
         {{{500, 315}, Black}, {{363, 330}, Black}, {{263, 325}, Black}, {{300, 330}, 0}, {{500, 345}, 0}}},
        {"other related person whose source is gone",
         household({person(100, 263, 260), person(-1, 620, 300, "女",
                                                  [](DrawnPerson &p) {
                                                      p.relationSource1 = 1;
                                                      p.relationSource2 = 9;
                                                  })}),
         {{{500, 315}, 0}, {{263, 325}, 0}}},
    };
    for (const Scene &scene : scenes)
        checkProbes(scene);
}

void TestGenogramPainter::relationLines()
{
    const auto loose = [](int x, int y) { return person(-1, x, y); };
    const Scene scenes[] = {
        {"related, same row: 8 above the middle level",
         household({loose(100, 300), loose(300, 300)}, {{0, {100, 300}, {300, 300}}}),
         {{{200, 317}, Blue}, {{200, 325}, 0}}},
        {"related, same column: 8 to the left",
         household({loose(100, 100), loose(100, 300)}, {{0, {100, 100}, {100, 300}}}),
         {{{92, 200}, Blue}, {{100, 200}, 0}}},
        {"good",
         household({loose(100, 300), loose(300, 320)}, {{1, {100, 300}, {300, 320}}}),
         {{{200, 335}, 0xFF448800}}},
        {"unknown type draws nothing",
         household({loose(100, 300), loose(300, 300)}, {{7, {100, 300}, {300, 300}}}),
         {{{200, 317}, 0}}},
    };
    for (const Scene &scene : scenes)
        checkProbes(scene);

    // The dash-dot-dot kinds: thin, broken lines in their colours.
    for (const auto &[sel, colour] : {std::pair{3, QRgb(0xFFCC14DA)}, std::pair{4, QRgb(0xFF14DA36)}}) {
        const QImage image = render(household({loose(100, 300), loose(300, 300)}, {{sel, {100, 300}, {300, 300}}}));
        const int ink = Pixels::countInk(image, QRect(130, 315, 140, 5), colour);
        PIXELS_VERIFY(ink > 20 && ink < 140, image, QStringLiteral("dashed-%1").arg(ink));
    }
    // Trouble draws the hatched line along the middle level.
    const QImage trouble = render(household({loose(100, 300), loose(300, 300)}, {{2, {100, 300}, {300, 300}}}));
    QVERIFY(Pixels::hasInk(trouble, {200, 311}, 0xFFF81F1F, 3));
}

void TestGenogramPainter::symbolsAndMarks()
{
    const auto child = [](int custody) {
        return person(5, 380, 450, "男", [custody](DrawnPerson &p) { p.custody = custody; });
    };
    const Scene scenes[] = {
        {"central boy: inner square 4 in at top and left, 5 at right and bottom",
         household({person(0, 380, 450, "男", central)}),
         {{{380, 454}, Black}, {{400, 475}, Black}, {{380, 495}, Black}, {{359, 475}, Black}, {{380, 462}, 0}}},
        {"custody mother: red circle", household({child(1)}), {{{374, 487}, Red}}},
        {"custody father: teal square", household({child(2)}), {{{375, 488}, 0xFF008080}, {{380, 488}, 0}}},
        {"custody unknown: small triangle", household({child(3)}), {{{380, 493}, Black}}},
        {"no custody", household({child(0)}), {{{374, 487}, 0}, {{380, 493}, 0}}},
    };
    for (const Scene &scene : scenes)
        checkProbes(scene);
}

void TestGenogramPainter::fillsAndOutlines()
{
    const auto deceased = [](DrawnPerson &p) {
        p.deceased = true;
        p.fill = 0xFFCFCFCF;
    };
    const auto unknown = [](DrawnPerson &p) { p.detailsUnknown = true; };
    const QImage image = render(household({person(5, 100, 100, "男", deceased), person(5, 200, 100, "女", deceased),
                                           person(5, 300, 100, "", deceased), person(5, 400, 100, "男")}));
    QCOMPARE(image.pixel(90, 140), 0xFFCFCFCFu);
    QCOMPARE(image.pixel(200, 125), 0xFFCFCFCFu);
    QCOMPARE(image.pixel(300, 135), 0xFFFFFFFFu); // the triangle stays white
    QCOMPARE(image.pixel(390, 140), 0xFFFFFFFFu);

    // Round the outline: details unknown dot the circle but never the square.
    const auto gaps = [](const QImage &picture, int cx, int cy, bool square) {
        int ink = 0;
        int blank = 0;
        for (int i = 0; i < 100; ++i) {
            const double angle = 2 * M_PI * i / 100;
            QPoint at;
            if (square)
                at = QPoint(cx - 25 + i / 2, cy - 25);
            else
                at = QPoint(int(std::lround(cx + 25 * std::cos(angle))), int(std::lround(cy + 25 * std::sin(angle))));
            (Pixels::hasInk(picture, at, Black, 0) ? ink : blank)++;
        }
        return std::pair{ink, blank};
    };
    const QImage unknowns = render(
        household({person(5, 100, 100, "女", unknown), person(5, 300, 100, "男", unknown), person(5, 500, 100, "女")}));
    const auto [dottedInk, dottedGaps] = gaps(unknowns, 100, 125, false);
    PIXELS_VERIFY(dottedInk > 10 && dottedGaps > 10, unknowns, QStringLiteral("unknowns"));
    QCOMPARE(gaps(unknowns, 300, 125, true).second, 0);
    QVERIFY(gaps(unknowns, 500, 125, false).second < 5);

    // Each redraw repaints the ground but for the right and bottom edges, which keep the frame.
    QCOMPARE(image.pixel(0, 300), 0xFFFFFFFEu);
    QCOMPARE(image.pixel(749, 300), 0xFFA6A0A0u);
    QCOMPARE(image.pixel(300, 597), 0xFFA6A0A0u);
}

void TestGenogramPainter::textsOfAPerson()
{
    const auto withAge = [](int age) { return person(5, 380, 450, "男", [age](DrawnPerson &p) { p.age = age; }); };
    const QRect ageBox(373, 462, 20, 24);
    QVERIFY(Pixels::countInk(render(household({withAge(0)})), ageBox, Blue) > 3);
    QCOMPARE(Pixels::countInk(render(household({withAge(-1)})), ageBox, Blue), 0);

    // A name crossing a line gets a white halo on it: the line is broken where the text runs.
    const auto named = [](DrawnPerson &p) {
        p.showName = true;
        p.name = QStringLiteral("山田太郎");
    };
    const QImage halo = render(household({person(0, 380, 450, "男", named), person(1, 500, 465)}));
    const QRect nameBox(384, 430, 96, 20);
    PIXELS_VERIFY(Pixels::countInk(halo, nameBox, Blue) > 20, halo, QStringLiteral("halo"));
    int whiteOnLine = 0;
    for (int y = 439; y <= 440; ++y)
        for (int x = 386; x < 440; ++x) {
            const QRgb pixel = halo.pixel(x, y);
            whiteOnLine += std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) > 180 ? 1 : 0;
        }
    PIXELS_VERIFY(whiteOnLine > 3, halo, QStringLiteral("halo"));
    QVERIFY(Pixels::hasInk(halo, {470, 440}, Black, 0)); // the line itself, beyond the text

    // A long annotation wraps inside its 110-unit box centred on Y + 60.
    const QImage annotated = render(household({person(5, 380, 450, "男", [](DrawnPerson &p) {
        p.annotation = QStringLiteral("小学五年生で不登校気味、週に二回ほど欠席している");
    })}));
    const int above = Pixels::countInk(annotated, QRect(330, 470, 111, 30), Blue);
    const int below = Pixels::countInk(annotated, QRect(330, 515, 111, 35), Blue);
    const int outside = Pixels::countInk(annotated, QRect(442, 460, 60, 100), Blue) +
                        Pixels::countInk(annotated, QRect(270, 460, 58, 100), Blue);
    PIXELS_VERIFY(above > 10 && below > 10 && outside == 0, annotated, QStringLiteral("annotation"));
}

void TestGenogramPainter::conflictLineSteps()
{
    QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        GenogramPainter::drawConflictLine(painter, {100, 100}, {160, 100});
    }
    const QRgb red = 0xFFF81F1F;
    // Eleven 6-unit steps with a tick 6 above and below each end; the last passes the end.
    for (int x = 106; x <= 166; x += 6) {
        PIXELS_VERIFY(Pixels::hasInk(image, {x, 95}, red), image, QStringLiteral("conflict"));
        QVERIFY(Pixels::hasInk(image, {x, 105}, red));
    }
    QVERIFY(Pixels::hasInk(image, {109, 100}, red));
    QVERIFY(Pixels::isBlank(image, {109, 95}));
    QVERIFY(Pixels::isBlank(image, {172, 100}));
    QVERIFY(Pixels::isBlank(image, {100, 95}));
}

// A hatched line reaching far off the picture is cut to the picture before its ticks are
// made, and the ticks on the picture stay where the whole line puts them.
void TestGenogramPainter::conflictLineOnlyWhereItShows()
{
    const QRectF everywhere(-100000, -100000, 200000, 200000);
    const QRectF canvas(0, 0, GenogramCanvas::Width, GenogramCanvas::Height);
    // (100, 100) → (160, 100): eleven steps, three pieces each, all on the canvas.
    QCOMPARE(GenogramPainter::conflictLinePieces({100, 100}, {160, 100}, canvas),
             GenogramPainter::conflictLinePieces({100, 100}, {160, 100}, everywhere));
    QCOMPARE(GenogramPainter::conflictLinePieces({100, 100}, {160, 100}, canvas).size(), size_t(33));

    const struct {
        QPoint from;
        QPoint to;
    } lines[] = {
        {{100, 311}, {32767, 311}},         // from the canvas to the far right
        {{-32768, 311}, {32767, 311}},      // across it from both far ends
        {{32000, 32000}, {-32000, -31000}}, // diagonally through it
        {{-30000, 300}, {300, 30000}},      // past it
    };
    for (const auto &line : lines) {
        const auto whole = GenogramPainter::conflictLinePieces(line.from, line.to, everywhere);
        const auto shown = GenogramPainter::conflictLinePieces(line.from, line.to, canvas);
        QVERIFY(whole.size() > 10000);
        QVERIFY2(shown.size() < 700, qPrintable(QString::number(shown.size())));
        // Every piece that touches the canvas is there, at its place in the whole line.
        std::vector<QLineF> touching;
        for (const QLineF &piece : whole)
            if (QRectF(piece.p1(), piece.p2()).normalized().adjusted(-1, -1, 1, 1).intersects(canvas))
                touching.push_back(piece);
        for (const QLineF &piece : touching)
            QVERIFY(std::find(shown.begin(), shown.end(), piece) != shown.end());
        if (!shown.empty()) {
            const auto at = std::search(whole.begin(), whole.end(), shown.begin(), shown.end());
            QVERIFY(at != whole.end());
        }
    }
    QVERIFY(GenogramPainter::conflictLinePieces({-32768, -200}, {32767, -200}, canvas).empty());

    // On a bitmap the far-reaching line looks as its own part on the canvas drawn whole.
    QImage far = GenogramCanvas::blank();
    QImage near = GenogramCanvas::blank();
    {
        QPainter painter(&far);
        painter.setRenderHint(QPainter::Antialiasing);
        GenogramPainter::drawConflictLine(painter, {-32768, 311}, {32767, 311});
    }
    {
        QPainter painter(&near);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(GenogramPainter::diagramPen(QColor::fromRgba(0xFFF81F1F), 1));
        const auto whole = GenogramPainter::conflictLinePieces({-32768, 311}, {32767, 311}, everywhere);
        std::vector<QLineF> onCanvas;
        for (const QLineF &piece : whole)
            if (piece.x1() > -20 && piece.x1() < GenogramCanvas::Width + 20)
                onCanvas.push_back(piece);
        painter.drawLines(onCanvas.data(), int(onCanvas.size()));
    }
    const QString differences = Pixels::differences(far, near, QStringLiteral("far-conflict"));
    QVERIFY2(differences.isEmpty(), qPrintable(differences));
}

// A dashed line is cut to the picture at whole repeats of its pattern: the dashes on the
// picture stay where the whole line puts them.
void TestGenogramPainter::dashedLineOnlyWhereItShows()
{
    const QRectF canvas(0, 0, 1331, 887);
    const qreal period = 22; // dash-dot-dot at 2 units: (3 + 2 + 1 + 2 + 1 + 2) x 2
    using GenogramPainter::shownPartOfLine;
    // All on the picture: the line as it is.
    QCOMPARE(shownPartOfLine({100, 100}, {900, 500}, period, canvas), QLineF(100, 100, 900, 500));
    // From the middle far to the right: kept from its start, ending within a repeat past the edge.
    const QLineF right = shownPartOfLine({665, 443}, {32767, 443}, period, canvas);
    QCOMPARE(right.p1(), QPointF(665, 443));
    QVERIFY(right.x2() >= 1331 && right.x2() < 1331 + period);
    QCOMPARE(std::fmod(right.x2() - 665, period), 0.0);
    // Across from far to far: starting a whole number of repeats from its start.
    const QLineF across = shownPartOfLine({-32768, 443}, {32767, 443}, period, canvas);
    QVERIFY(across.x1() <= 0 && across.x1() > -period);
    QCOMPARE(std::fmod(across.x1() + 32768, period), 0.0);
    QVERIFY(across.x2() >= 1331 && across.x2() < 1331 + period);
    // Diagonally: the cut points lie on the line.
    const QLineF diagonal = shownPartOfLine({-30000, -30200}, {30000, 29800}, period, canvas);
    QVERIFY(diagonal.length() < 1600 && diagonal.length() > 500);
    QVERIFY(std::abs(diagonal.y1() - diagonal.x1() + 200) < 1e-6);
    // Nowhere near the picture: nothing.
    QVERIFY(shownPartOfLine({-32768, -100}, {32767, -100}, period, canvas).isNull());

    // Drawn: the same pixels as the whole line.
    const QPen pen = GenogramPainter::diagramPen(QColor::fromRgba(0xFFCC14DA), 2, Qt::DashDotDotLine);
    QImage cut(1331, 887, QImage::Format_ARGB32_Premultiplied);
    QImage whole(1331, 887, QImage::Format_ARGB32_Premultiplied);
    for (QImage *image : {&cut, &whole}) {
        image->fill(Qt::white);
        QPainter painter(image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(pen);
        for (const QLineF &line : {QLineF(-32768, 300, 32767, 700), QLineF(665, 443, -32768, -32768)}) {
            if (image == &cut)
                GenogramPainter::drawPatternedLine(painter, line.p1(), line.p2());
            else
                painter.drawLine(line);
        }
    }
    const QString differences = Pixels::differences(cut, whole, QStringLiteral("dashed"));
    QVERIFY2(differences.isEmpty(), qPrintable(differences));
}

void TestGenogramPainter::enclosure()
{
    const GenogramScene empty = household({});
    const QImage ground = render(empty);
    QCOMPARE(render(empty, {{100, 100}, {300, 100}}), ground);
    QCOMPARE(render(empty, {{100, 100}, {300, 100}, {300, 300}}), ground);

    const std::vector<QPoint> five{{100, 100}, {100, 400}, {500, 400}, {500, 100}, {650, 500}};
    const QImage shape = render(empty, five);
    // The closing line from point 3 back to point 0 is dotted blue.
    int ink = 0;
    for (int x = 150; x < 450; ++x)
        ink += Pixels::hasInk(shape, {x, 100}, Blue, 0) ? 1 : 0;
    PIXELS_VERIFY(ink > 50 && ink < 290, shape, QStringLiteral("enclosure"));
    // The curve bulges down towards its control points; point 4 plays no part.
    QVERIFY(Pixels::countInk(shape, QRect(250, 300, 100, 30), Blue) > 3);
    QVERIFY(Pixels::countInk(shape, QRect(520, 420, 200, 150), Blue) == 0);
}

void TestGenogramPainter::everyPersonOfALargeHouseholdIsDrawn()
{
    std::vector<DrawnPerson> persons;
    for (int i = 0; i < 45; ++i)
        persons.push_back(person(5, 40 + (i % 9) * 80, 40 + (i / 9) * 110));
    const QImage image = render(household(std::move(persons)));
    // The last of 45 persons, at (680, 480): its square's left edge.
    PIXELS_VERIFY(Pixels::hasInk(image, {655, 505}, Black), image, QStringLiteral("large"));
}

// What copies and prints take holds every symbol, mark, name and annotation whole with a
// margin: a father within 60 units left of the first child, and a grandmother at the right
// whose name runs far past her symbol.
void TestGenogramPainter::extentHoldsEverythingDrawn()
{
    const auto named = [](const char *name, const char *annotation = "") {
        return [=](DrawnPerson &p) {
            p.showName = true;
            p.name = QString::fromUtf8(name);
            p.annotation = QString::fromUtf8(annotation);
            p.age = 88;
        };
    };
    GenogramScene scene = household(
        {person(0, 323, 450, "男", named("山田一郎", "小学五年生で不登校気味、週に二回ほど欠席")),
         person(100, 263, 260, "男", named("山田太郎")), person(200, 463, 260, "女", named("山田花子")),
         person(600, 663, 100, "女", named("長谷川トメおばあちゃん")), person(500, 563, 100, "男", divorced)});
    // The extent as loading makes it: each person's symbol with its margins.
    scene.extent = {203, 70, 723, 530};

    // The whole picture far from any edge, on a transparent ground.
    QImage picture(2000, 2000, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    const QPoint shift(500, 500);
    {
        QPainter painter(&picture);
        PaintOptions options;
        options.origin = shift;
        options.target = QRect();
        GenogramPainter::paint(painter, scene, options);
    }
    QRect ink;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) > 0)
                ink |= QRect(x, y, 1, 1);
    ink.translate(-shift);
    const QRect extent = GenogramPainter::extentRect(scene);
    QVERIFY2(extent.adjusted(5, 5, -5, -5).contains(ink), qPrintable(QStringLiteral("ink %1,%2 %3x%4 in %5,%6 %7x%8")
                                                                         .arg(ink.x())
                                                                         .arg(ink.y())
                                                                         .arg(ink.width())
                                                                         .arg(ink.height())
                                                                         .arg(extent.x())
                                                                         .arg(extent.y())
                                                                         .arg(extent.width())
                                                                         .arg(extent.height())));
    // Not much more than that: the margin of the persons' positions, 10 around a text.
    QVERIFY(extent.left() >= 263 - 60 && extent.top() >= 100 - 30 && extent.bottom() <= 450 + 120);
    QVERIFY(extent.right() <= ink.right() + 12);

    // The extent drawn on its own: the father's square whole at its left, the grandmother's
    // name whole at its right.
    QImage copy(extent.size(), QImage::Format_ARGB32_Premultiplied);
    copy.fill(Qt::white);
    {
        QPainter painter(&copy);
        GenogramPainter::paintExtent(painter, scene);
    }
    const QPoint fathersLeftEdge = QPoint(238, 285) - extent.topLeft();
    PIXELS_VERIFY(Pixels::hasInk(copy, fathersLeftEdge, Black), copy, QStringLiteral("extent"));
    for (int y = 0; y < copy.height(); ++y)
        QVERIFY(Pixels::isBlank(copy, {copy.width() - 2, y}, 0));
}

// Tabs and line breaks in a stored name are drawn as spaces: the name stays in one piece
// beside its symbol.
void TestGenogramPainter::namesWithTabsAndBreaksStayOnOneLine()
{
    const auto named = [](const QString &name) {
        return render(household({person(0, 380, 450, "男", [&](DrawnPerson &p) {
            p.showName = true;
            p.name = name;
        })}));
    };
    const QImage spaced = named(QStringLiteral("山田 太郎"));
    QCOMPARE(named(QStringLiteral("山田\t太郎")), spaced);
    QCOMPARE(named(QStringLiteral("山田\n太郎")), spaced);
    QCOMPARE(named(QStringLiteral("山田\r\n太郎")), named(QStringLiteral("山田  太郎")));
    QVERIFY(named(QStringLiteral("山田太郎")) != spaced);
}

// Origin and scale reach every part of the picture, the background and frame included:
// painted at an origin, the picture is the plain one moved there; at twice the scale the
// symbol doubles.
void TestGenogramPainter::originAndScaleMoveTheWholePicture()
{
    GenogramScene scene = household({person(0, 380, 450, "男",
                                            [](DrawnPerson &p) {
                                                p.name = "太郎";
                                                p.showName = true;
                                            }),
                                     person(100, 263, 260), person(200, 463, 260, "女")},
                                    {{0, {263, 260}, {463, 260}}});
    const QImage plain = render(scene, {{100, 100}, {200, 300}, {300, 100}, {100, 100}});

    scene.enclosure = {{100, 100}, {200, 300}, {300, 100}, {100, 100}};
    QImage moved(800, 650, QImage::Format_ARGB32_Premultiplied);
    moved.fill(Qt::black);
    {
        QPainter painter(&moved);
        PaintOptions options;
        options.origin = QPointF(30, 20);
        options.target = QRect(30, 20, GenogramCanvas::Width, GenogramCanvas::Height);
        GenogramPainter::paint(painter, scene, options);
    }
    const QImage placed = moved.copy(30, 20, GenogramCanvas::Width, GenogramCanvas::Height);
    const QString differences = Pixels::differences(placed, plain, QStringLiteral("origin"));
    QVERIFY2(differences.isEmpty(), qPrintable(differences));

    QImage doubled(1600, 1300, QImage::Format_ARGB32_Premultiplied);
    doubled.fill(Qt::white);
    {
        QPainter painter(&doubled);
        PaintOptions options;
        options.variant = PaintOptions::Variant::Ecomap; // no background of its own
        options.scale = 2;
        GenogramPainter::paint(painter, scene, options);
    }
    // The father's square, 50 wide at (238 … 288, 260 …), now spans 476 … 576 from y 520.
    QVERIFY(Pixels::hasInk(doubled, {476, 560}, Black));
    QVERIFY(Pixels::hasInk(doubled, {576, 560}, Black));
    QVERIFY(Pixels::isBlank(doubled, {238, 290}));
}

QTEST_MAIN(TestGenogramPainter)
#include "tst_genogram_painter.moc"
