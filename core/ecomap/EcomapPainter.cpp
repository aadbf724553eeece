#include "ecomap/EcomapPainter.h"

#include "Characters.h"

#include "genogram/GenogramPainter.h"
#include "genogram/Sprites.h"

#include <QHash>
#include <QPainter>
#include <QStaticText>
#include <QTextOption>

namespace EcomapPainter {

namespace {

const QColor Black = QColor::fromRgba(0xFF000000);
const QColor White = QColor::fromRgba(0xFFFFFFFF);

QFont agencyFont()
{
    // Regular weight on every drawing, whatever the symbols drew before.
    QFont font(QStringLiteral("IPAexGothic"));
    font.setPixelSize(16);
    return font;
}

QRectF boxAround(const QPoint &centre)
{
    using namespace EcomapCanvas;
    return {QPointF(centre.x() - BoxWidth / 2, centre.y() - BoxHeight / 2), QSizeF(BoxWidth, BoxHeight)};
}

// An agency's name laid out once: wrapped to the box's width and centred in each line.
// Laying out the same names again on every drawing was most of the ecomap's painting time.
const QStaticText &agencyText(const QString &name)
{
    static QHash<QString, QStaticText> laidOut;
    if (laidOut.size() > 1000) // names come and go with households; keep the cache small
        laidOut.clear();
    auto it = laidOut.find(name);
    if (it == laidOut.end()) {
        QStaticText text(name);
        text.setTextFormat(Qt::PlainText);
        text.setTextWidth(EcomapCanvas::BoxWidth);
        QTextOption option(Qt::AlignHCenter);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        text.setTextOption(option);
        text.prepare(QTransform(), agencyFont());
        it = laidOut.insert(name, text);
    }
    return *it;
}

void drawBoxShape(QPainter &painter, const QRectF &box)
{
    painter.setPen(GenogramPainter::diagramPen(Black, 2));
    painter.setBrush(White);
    painter.drawEllipse(box);
}

// Every agency box has the same shape: where a sprite may stand in, it is drawn once and
// copied (stroking 41 ellipses took a third of the painting time).
const QImage &boxSprite()
{
    static const QImage sprite = [] {
        QImage image(EcomapCanvas::BoxWidth + 4, EcomapCanvas::BoxHeight + 4, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        drawBoxShape(painter, QRectF(2, 2, EcomapCanvas::BoxWidth, EcomapCanvas::BoxHeight));
        return image;
    }();
    return sprite;
}

void drawAgencyBox(QPainter &painter, const DrawnAgency &agency)
{
    const QRectF box = boxAround(agency.centre);
    if (Sprites::standInFor(painter))
        painter.drawImage(box.topLeft() - QPointF(2, 2), boxSprite());
    else
        drawBoxShape(painter, box);
    painter.setPen(Black);
    const QStaticText &text = agencyText(Characters::onOneLine(agency.name));
    // Centred in the box both ways; a name too long for it runs over its top and bottom.
    painter.drawStaticText(QPointF(box.left(), box.center().y() - text.size().height() / 2), text);
}

void drawAgencies(QPainter &painter, const EcomapScene &scene, bool ofHousehold, const std::function<bool()> &abandon)
{
    for (const DrawnAgency &agency : scene.agencies) {
        if (agency.ofHousehold != ofHousehold)
            continue;
        if (abandon && abandon())
            return;
        drawAgencyLine(painter, agency.sel, agency.anchor, agency.centre);
        drawAgencyBox(painter, agency);
    }
}

} // namespace

void drawAgencyLine(QPainter &painter, int sel, const QPoint &anchor, const QPoint &centre)
{
    using GenogramPainter::diagramPen;
    switch (sel) {
    case 0: // 関係あり
        painter.setPen(diagramPen(QColor::fromRgba(0xFF0000FF), 1.5));
        painter.drawLine(anchor, centre);
        break;
    case 1: // 良好
        painter.setPen(diagramPen(QColor::fromRgba(0xFF008000), 3));
        painter.drawLine(anchor, centre);
        break;
    case 2: // トラブル: hatched from the agency towards the anchor
        GenogramPainter::drawConflictLine(painter, centre, anchor);
        break;
    case 3: // 希薄
        painter.setPen(diagramPen(QColor::fromRgba(0xFFCC14DA), 2, Qt::DashDotDotLine));
        GenogramPainter::drawPatternedLine(painter, anchor, centre + QPoint(1, 0));
        break;
    case 4: // 不明
        painter.setPen(diagramPen(QColor::fromRgba(0xFF14DA36), 2, Qt::DashDotDotLine));
        GenogramPainter::drawPatternedLine(painter, anchor, centre);
        break;
    default: // 解除 and unknown codes: the agency stands without a line
        break;
    }
}

void paint(QPainter &painter, const EcomapScene &scene, const std::function<bool()> &abandon)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(agencyFont());
    drawAgencies(painter, scene, true, abandon);

    painter.setPen(GenogramPainter::diagramPen(Black, 2));
    painter.setBrush(White);
    painter.drawEllipse(EcomapCanvas::HouseholdCircle);

    PaintOptions family;
    family.variant = PaintOptions::Variant::Ecomap;
    family.abandon = abandon;
    painter.save();
    painter.translate(EcomapCanvas::Origin);
    GenogramPainter::drawLines(painter, scene.family, family);
    painter.restore();

    painter.setFont(agencyFont());
    drawAgencies(painter, scene, false, abandon);

    painter.translate(EcomapCanvas::Origin);
    GenogramPainter::drawSymbols(painter, scene.family, family);
    painter.restore();
}

void paintOnWhite(QPainter &painter, const EcomapScene &scene, const std::function<bool()> &abandon)
{
    painter.fillRect(QRect(0, 0, EcomapCanvas::Width, EcomapCanvas::Height), White);
    paint(painter, scene, abandon);
}

void paintCanvas(QImage &canvas, const EcomapScene &scene, const std::function<bool()> &abandon)
{
    if (canvas.size() != QSize(EcomapCanvas::Width, EcomapCanvas::Height) ||
        canvas.format() != QImage::Format_ARGB32_Premultiplied)
        canvas = QImage(EcomapCanvas::Width, EcomapCanvas::Height, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(White);
    QPainter painter(&canvas);
    paint(painter, scene, abandon);
}

} // namespace EcomapPainter
