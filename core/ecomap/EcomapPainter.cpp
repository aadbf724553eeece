#include "ecomap/EcomapPainter.h"

#include "genogram/GenogramPainter.h"

#include <QPainter>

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

void drawAgencyBox(QPainter &painter, const DrawnAgency &agency)
{
    const QRectF box = boxAround(agency.centre);
    painter.setPen(GenogramPainter::diagramPen(Black, 2));
    painter.setBrush(White);
    painter.drawEllipse(box);
    painter.setPen(Black);
    painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, agency.name);
}

void drawAgencies(QPainter &painter, const EcomapScene &scene, bool ofHousehold)
{
    for (const DrawnAgency &agency : scene.agencies) {
        if (agency.ofHousehold != ofHousehold)
            continue;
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
        painter.drawLine(anchor, centre + QPoint(1, 0));
        break;
    case 4: // 不明
        painter.setPen(diagramPen(QColor::fromRgba(0xFF14DA36), 2, Qt::DashDotDotLine));
        painter.drawLine(anchor, centre);
        break;
    default: // 解除 and unknown codes: the agency stands without a line
        break;
    }
}

void paint(QPainter &painter, const EcomapScene &scene)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(agencyFont());
    drawAgencies(painter, scene, true);

    painter.setPen(GenogramPainter::diagramPen(Black, 2));
    painter.setBrush(White);
    painter.drawEllipse(EcomapCanvas::HouseholdCircle);

    PaintOptions family;
    family.variant = PaintOptions::Variant::Ecomap;
    painter.save();
    painter.translate(EcomapCanvas::Origin);
    GenogramPainter::drawLines(painter, scene.family, family);
    painter.restore();

    painter.setFont(agencyFont());
    drawAgencies(painter, scene, false);

    painter.translate(EcomapCanvas::Origin);
    GenogramPainter::drawSymbols(painter, scene.family, family);
    painter.restore();
}

void paintOnWhite(QPainter &painter, const EcomapScene &scene)
{
    painter.fillRect(QRect(0, 0, EcomapCanvas::Width, EcomapCanvas::Height), White);
    paint(painter, scene);
}

void paintCanvas(QImage &canvas, const EcomapScene &scene)
{
    if (canvas.size() != QSize(EcomapCanvas::Width, EcomapCanvas::Height) ||
        canvas.format() != QImage::Format_ARGB32_Premultiplied)
        canvas = QImage(EcomapCanvas::Width, EcomapCanvas::Height, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(White);
    QPainter painter(&canvas);
    paint(painter, scene);
}

} // namespace EcomapPainter
