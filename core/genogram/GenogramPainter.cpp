#include "genogram/GenogramPainter.h"

#include "genogram/RelationshipCodes.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace GenogramPainter {

using namespace RelationshipCodes;

QPen diagramPen(const QColor &colour, qreal width, Qt::PenStyle style)
{
    QPen pen(colour, width, style, Qt::FlatCap, Qt::MiterJoin);
    // At one pixel a cosmetic pen draws the same line through the raster engine's fast
    // line drawer instead of the general stroker: several times quicker.
    pen.setCosmetic(width == 1);
    return pen;
}

namespace {

int roundHalfEven(double v) { return int(std::nearbyint(v)); }

QPen solidPen(QRgb colour, qreal width, Qt::PenStyle style = Qt::SolidLine)
{
    return diagramPen(QColor::fromRgba(colour), width, style);
}

// The relation lines between persons, drawn first so that everything else lies on top.
void drawRelationLines(QPainter &painter, const GenogramScene &scene, const PaintOptions &options)
{
    const bool ecomap = options.variant == PaintOptions::Variant::Ecomap;
    for (const RelationLine &relation : scene.relations) {
        if (options.abandon && options.abandon())
            return;
        // The genogram never starts a line off the canvas; the editing code stores the same
        // repair whenever it writes a position (GenogramEditing::repairRelationStarts).
        const QPoint first = ecomap ? relation.first : relation.repairedFirst();
        // Keep the line off the vertical or horizontal family line through both persons,
        // and at the persons' middle level.
        const QPoint shift(relation.second.x() == first.x() ? -8 : 0, (relation.second.y() == first.y() ? -8 : 0) + 25);
        const QPoint from = first + shift;
        const QPoint to = relation.second + shift;

        auto line = [&](QRgb colour, qreal width, Qt::PenStyle style) {
            if (!ecomap) {
                // A white seam beside the line keeps crossing relation lines apart.
                painter.setPen(solidPen(0xFFFFFFFF, width, style));
                drawPatternedLine(painter, QPointF(from) + QPointF(2, 2), QPointF(to) + QPointF(2, 2));
            }
            painter.setPen(solidPen(colour, width, style));
            drawPatternedLine(painter, from, to);
        };
        const qreal faintWidth = ecomap ? 2 : 1;
        switch (relation.sel) {
        case 0:
            line(0xFF0000FF, 2, Qt::SolidLine);
            break;
        case 1:
            line(0xFF448800, 4, Qt::SolidLine);
            break;
        case 2:
            // The ecomap draws the hatching from the other end.
            if (ecomap)
                drawConflictLine(painter, to, from);
            else
                drawConflictLine(painter, from, to);
            break;
        case 3:
            line(0xFFCC14DA, faintWidth, Qt::DashDotDotLine);
            break;
        case 4:
            line(0xFF14DA36, faintWidth, Qt::DashDotDotLine);
            break;
        default:
            break;
        }
    }
}

// The family lines: one pass over the persons in table order with a pen carried from
// segment to segment, then the children of other partners.
class FamilyLines {
public:
    FamilyLines(QPainter &painter, const GenogramScene &data, const PaintOptions &options)
        : m_painter(painter), m_data(data), m_abandon(options.abandon),
          m_familyPen(options.scale < 1 ? solidPen(0xFF363636, 1) : solidPen(0xFF284D5E, 2))
    {}

    void draw()
    {
        m_pen = m_familyPen;
        for (const DrawnPerson &p : m_data.persons) {
            if (isChildGeneration(p.code)) {
                m_childRowY = p.y;
                break;
            }
        }
        for (const DrawnPerson &p : m_data.persons) {
            if (m_abandon && m_abandon())
                return;
            drawSlashes(p, drawPerson(p));
        }
        drawChildrenOfOtherPartners();
    }

private:
    enum class MarkSide { None, LeftPartner, RightPartner, Descendant };
    struct Anchor {
        int code;
        int x;
        int y;
    };

    void segment(int x1, int y1, int x2, int y2)
    {
        m_painter.setPen(m_pen);
        m_painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }

    const DrawnPerson *find(int code) const
    {
        for (const DrawnPerson &p : m_data.persons)
            if (p.code == code)
                return &p;
        return nullptr;
    }

    // A partner line at the person's middle level to its partner's x, dropping into the
    // partner's symbol.
    MarkSide toPartner(const DrawnPerson &p, int partnerCode, MarkSide side)
    {
        const DrawnPerson *partner = find(partnerCode);
        if (!partner)
            return MarkSide::None;
        segment(p.x, p.y + 25, partner->x, p.y + 25);
        segment(partner->x, p.y + 25, partner->x, partner->y + 25);
        return side;
    }

    MarkSide drawPerson(const DrawnPerson &p)
    {
        const int code = p.code;
        const int descentX = m_data.descent.x();
        if (isChildGeneration(code)) {
            m_pen = solidPen(0xFF000000, 2);
            segment(p.x, p.y + 25, p.x, p.y - 25);
            segment(p.x, p.y - 25, descentX, p.y - 25);
            return MarkSide::Descendant;
        }
        if (code == Father || code == Mother) {
            segment(p.x, p.y + 25, descentX, p.y + 25);
            const int startY = p.y + 25;
            int endY = m_childRowY - 25;
            if (endY < 0)
                endY = startY;
            segment(descentX, startY, descentX, endY);
            return code == Father ? MarkSide::LeftPartner : MarkSide::RightPartner;
        }
        if (isFathersSibling(code) || isMothersSibling(code)) {
            if (const DrawnPerson *parent = find(isFathersSibling(code) ? Father : Mother)) {
                segment(p.x, p.y + 25, p.x, p.y - 25);
                segment(p.x, p.y - 25, parent->x, p.y - 25);
                segment(parent->x, p.y - 25, parent->x, parent->y + 25);
            }
            return MarkSide::None;
        }
        if (isFathersOtherWife(code) || isMothersOtherHusband(code)) {
            const bool wife = isFathersOtherWife(code);
            auto &anchors = wife ? m_wifeAnchors : m_husbandAnchors;
            const int y = p.y + 25 + 4 * int(anchors.size());
            segment(p.x, y, wife ? descentX - 100 : descentX + 100, y);
            anchors.push_back({code, wife ? p.x + 50 : p.x - 50, y});
            return wife ? MarkSide::LeftPartner : MarkSide::RightPartner;
        }
        if (isFathersParent(code))
            return toPartner(p, Father, code == 300 ? MarkSide::LeftPartner : MarkSide::RightPartner);
        if (isMothersParent(code))
            return toPartner(p, Mother, code == 500 ? MarkSide::LeftPartner : MarkSide::RightPartner);
        if (isGreatGrandparent(code)) {
            toPartner(p, code / 10 * 10, MarkSide::None);
            return MarkSide::None;
        }
        if ((code >= 1100 && code <= 1900) || (code >= 2100 && code <= 2900)) {
            const bool fathersSide = code <= 1900;
            if (endsInZero(code))
                return toPartner(p, code / 10, fathersSide ? MarkSide::LeftPartner : MarkSide::RightPartner);
            if (const DrawnPerson *q = find(code / 10 * 10)) {
                const int qx = fathersSide ? q->x + 40 : q->x - 40;
                segment(p.x, p.y + 25, p.x, p.y - 25);
                segment(p.x, p.y - 25, qx, p.y - 25);
                segment(qx, p.y - 25, qx, q->y + 25);
                segment(qx, q->y + 25, q->x, q->y + 25);
            }
            return MarkSide::None;
        }
        if (code == OtherRelated) {
            drawOtherRelated(p);
            return MarkSide::Descendant;
        }
        return MarkSide::None;
    }

    void drawOtherRelated(const DrawnPerson &p)
    {
        m_pen.setColor(QColor::fromRgba(0xFF000000));
        if (p.relationSource1 == 0 || p.relationSource2 == 0)
            return;
        // A source that no longer exists leaves nothing to draw towards.
        const auto a = m_data.storedPositions.constFind(p.relationSource1);
        const auto b = m_data.storedPositions.constFind(p.relationSource2);
        if (a == m_data.storedPositions.cend() || b == m_data.storedPositions.cend())
            return;
        const QPoint first = *a;
        const QPoint second = *b;
        const bool below = p.y > first.y() && p.y > second.y();
        const int d = below ? 45 : -45;
        const QPoint lower = second.y() > first.y() ? second : first;
        const QPoint upper = second.y() > first.y() ? first : second;
        const int t = lower.y() + d;
        const int e = below ? -(std::abs(lower.y() - p.y) / 2) : std::abs(upper.y() - p.y) / 2 - 10;
        const int h = p.y + 35 + e;
        const int m = (first.x() + second.x()) / 2;
        segment(p.x, p.y + 35, p.x, h);
        segment(m, h, m, t + 35);
        segment(upper.x(), upper.y() + 35, upper.x(), t + 35);
        segment(p.x, h, upper.x(), h);
    }

    // One slash means separated, two mean divorced.
    void drawSlashes(const DrawnPerson &p, MarkSide side)
    {
        if ((!p.divorced && !p.separated) || side == MarkSide::None)
            return;
        const QPoint offset = side == MarkSide::LeftPartner    ? QPoint(30, 17)
                              : side == MarkSide::RightPartner ? QPoint(-44, 17)
                                                               : QPoint(-8, -20);
        const int x = p.x + offset.x();
        const int y = p.y + offset.y();
        m_pen = solidPen(0xFF000000, 1);
        segment(x, y, x + 12, y + 15);
        if (p.divorced)
            segment(x + 4, y, x + 16, y + 15);
        m_pen = m_familyPen;
    }

    // Children of other partners hang from their parent's own marriage line.
    void drawChildrenOfOtherPartners()
    {
        for (const DrawnPerson &p : m_data.persons) {
            if (p.code < 111 || p.code > 299 || endsInZero(p.code))
                continue;
            const int parentCode = p.code / 10 * 10;
            const Anchor *anchor = findAnchor(m_wifeAnchors, parentCode);
            if (!anchor)
                anchor = findAnchor(m_husbandAnchors, parentCode);
            if (!anchor)
                continue;
            segment(p.x, p.y + 25, p.x, p.y - 25);
            segment(p.x, p.y - 25, anchor->x, p.y - 25);
            segment(anchor->x, p.y - 25, anchor->x, anchor->y);
        }
    }

    static const Anchor *findAnchor(const std::vector<Anchor> &anchors, int code)
    {
        for (const Anchor &anchor : anchors)
            if (anchor.code == code)
                return &anchor;
        return nullptr;
    }

    QPainter &m_painter;
    const GenogramScene &m_data;
    const std::function<bool()> &m_abandon;
    const QPen m_familyPen;
    QPen m_pen;
    int m_childRowY = 0;
    std::vector<Anchor> m_wifeAnchors;
    std::vector<Anchor> m_husbandAnchors;
};

// The enclosure: a closed chain of cubic curves through every second click, the clicks
// between serving as control points.
void drawEnclosure(QPainter &painter, const std::vector<QPoint> &points)
{
    const int count = int(points.size());
    if (count <= 2)
        return;
    QPainterPath path(points[0]);
    for (int k = 0; k < count / 2 - 1; ++k)
        path.cubicTo(points[size_t(2 * k + 1)], points[size_t(2 * k + 2)], points[size_t(2 * k + 3)]);
    path.closeSubpath();
    painter.setPen(solidPen(0xFF0000FF, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

} // namespace

std::vector<QLineF> conflictLinePieces(const QPoint &from, const QPoint &to, const QRectF &visible)
{
    const int x1 = from.x();
    const int y1 = from.y();
    const int x2 = to.x();
    const int y2 = to.y();
    const int sx = x2 < x1 ? -1 : 1;
    const int sy = y2 < y1 ? -1 : 1;
    const int length = roundHalfEven(std::sqrt(double(x1 - x2) * (x1 - x2) + double(y1 - y2) * (y1 - y2)));
    const qint64 kx = x1 == x2 ? 0 : qint64(std::nearbyint(double(length) / std::abs(x1 - x2) * 10000));
    const qint64 ky = y1 == y2 ? 0 : qint64(std::nearbyint(double(length) / std::abs(y1 - y2) * 10000));
    const int steps = length / 6;
    // Every step moves by the same whole units, so step i ends at from + i * (dx, dy): the
    // steps that can show are found without walking the others, and each lands exactly
    // where walking the whole line puts it.
    const int dx = kx == 0 ? 0 : roundHalfEven(60000.0 / double(kx) * sx);
    const int dy = ky == 0 ? 0 : roundHalfEven(60000.0 / double(ky) * sy);

    // A step's piece and ticks lie within |dx| + |dy| of its end; one more for the pen.
    const double reach = std::abs(dx) + std::abs(dy) + 2;
    const QRectF area = visible.adjusted(-reach, -reach, reach, reach);
    double first = 1;
    double last = steps + 1;
    auto within = [&](double start, int step, double low, double high) {
        if (step == 0) {
            if (start < low || start > high)
                last = first - 1;
            return;
        }
        double a = (low - start) / step;
        double b = (high - start) / step;
        if (a > b)
            std::swap(a, b);
        first = std::max(first, std::ceil(a));
        last = std::min(last, std::floor(b));
    };
    within(x1, dx, area.left(), area.right());
    within(y1, dy, area.top(), area.bottom());

    std::vector<QLineF> pieces;
    if (last < first)
        return pieces;
    pieces.reserve(size_t(last - first + 1) * 3);
    for (qint64 i = qint64(first); i <= qint64(last); ++i) {
        const QPointF start(x1 + double(i - 1) * dx, y1 + double(i - 1) * dy);
        const QPointF end(x1 + double(i) * dx, y1 + double(i) * dy);
        pieces.emplace_back(start, end);
        pieces.emplace_back(end, end + QPointF(-dy, dx));
        pieces.emplace_back(end, end + QPointF(dy, -dx));
    }
    return pieces;
}

QLineF shownPartOfLine(const QPointF &from, const QPointF &to, qreal period, const QRectF &visible)
{
    const QPointF along = to - from;
    const qreal length = std::hypot(along.x(), along.y());
    if (period <= 0 || length <= 0)
        return {from, to};
    qreal first = 0;
    qreal last = 1;
    const auto within = [&](qreal start, qreal step, qreal low, qreal high) {
        if (step == 0) {
            if (start < low || start > high)
                last = -1;
            return;
        }
        qreal a = (low - start) / step;
        qreal b = (high - start) / step;
        if (a > b)
            std::swap(a, b);
        first = std::max(first, a);
        last = std::min(last, b);
    };
    within(from.x(), along.x(), visible.left(), visible.right());
    within(from.y(), along.y(), visible.top(), visible.bottom());
    if (last < first)
        return {};
    const qreal startAt = std::floor(first * length / period) * period;
    const qreal endAt = std::ceil(last * length / period) * period;
    if (startAt <= 0 && endAt >= length)
        return {from, to};
    const QPointF unit = along / length;
    return {from + unit * std::max<qreal>(startAt, 0), from + unit * std::min(endAt, length)};
}

void drawPatternedLine(QPainter &painter, const QPointF &from, const QPointF &to)
{
    const QPen pen = painter.pen();
    // A cosmetic pen's pattern is in device pixels, and its stroker cuts lines to the device
    // itself; a solid line costs nothing off the picture.
    if (pen.style() == Qt::SolidLine || pen.style() == Qt::NoPen || pen.isCosmetic()) {
        painter.drawLine(from, to);
        return;
    }
    const qreal width = std::max<qreal>(pen.widthF(), 1);
    qreal period = 0;
    for (const qreal part : pen.dashPattern())
        period += part * width;
    // The picture and a pen's width around it.
    const QRectF area = visibleArea(painter).adjusted(-width - 2, -width - 2, width + 2, width + 2);
    const QLineF shown = shownPartOfLine(from, to, period, area);
    if (shown.isNull() && !(from == to && area.contains(from)))
        return;
    // The cut start lies on the line only as closely as floating point allows, which can
    // tip an edge pixel's shade; a line that loses little by the cut is drawn whole.
    constexpr qreal WorthCutting = 500;
    const qreal removed = QLineF(from, to).length() - shown.length();
    painter.drawLine(removed < WorthCutting * period ? QLineF(from, to) : shown);
}

QRectF visibleArea(const QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    QRectF area(0, 0, device->width(), device->height());
    // A device without a size of its own (a recording) keeps everything.
    if (area.isEmpty())
        return QRectF(-1e9, -1e9, 2e9, 2e9);
    const QTransform toDevice = painter.combinedTransform();
    if (painter.hasClipping())
        area &= toDevice.mapRect(painter.clipBoundingRect());
    return toDevice.inverted().mapRect(area);
}

void drawConflictLine(QPainter &painter, const QPoint &from, const QPoint &to)
{
    painter.setPen(solidPen(0xFFF81F1F, 1));
    // Only the steps on the page: a line between far-off persons would otherwise cost its
    // whole length in ticks that nobody sees.
    const std::vector<QLineF> pieces = conflictLinePieces(from, to, visibleArea(painter));
    // All pieces share one pen, so they are handed to the painter in one batch.
    if (!pieces.empty())
        painter.drawLines(pieces.data(), int(pieces.size()));
}

void drawLines(QPainter &painter, const GenogramScene &scene, const PaintOptions &options)
{
    drawRelationLines(painter, scene, options);
    FamilyLines(painter, scene, options).draw();
    drawEnclosure(painter, scene.enclosure);
}

void paint(QPainter &painter, const GenogramScene &scene, const PaintOptions &options)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (options.variant == PaintOptions::Variant::Genogram && !options.target.isEmpty()) {
        // White with the grey frame; the fill then stops one pixel short of the right and
        // bottom edges, which keep the frame.
        const QRect target = options.target;
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillRect(target, QColor::fromRgba(0xFFFFFFFF));
        painter.setPen(QPen(QColor::fromRgba(0xFFA6A0A0), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(target.adjusted(0, 0, -1, -1));
        painter.fillRect(QRectF(target.topLeft(), target.size() - QSize(1, 1)), QColor::fromRgba(0xFFFFFFFE));
        painter.restore();
    }
    // Origin and scale once, for every line, symbol and text.
    painter.translate(options.origin);
    painter.scale(options.scale, options.scale);
    drawLines(painter, scene, options);
    if (!options.abandon || !options.abandon())
        drawSymbols(painter, scene, options);
    painter.restore();
}

QRect extentRect(const GenogramScene &scene)
{
    const Extent &e = scene.extent;
    QRect extent(QPoint(e.Left, e.Top), QSize(e.Right - e.Left, e.Bottom - e.Top));
    // The persons' positions with their margins hold every symbol and mark; a name runs to
    // the right as far as it is long and an annotation may spill past its box.
    constexpr int TextMargin = 10;
    for (const DrawnPerson &p : scene.persons) {
        const QRectF texts = textBounds(p);
        if (!texts.isEmpty())
            extent |= texts.toAlignedRect().adjusted(-TextMargin, -TextMargin, TextMargin, TextMargin);
    }
    return extent;
}

void paintExtent(QPainter &painter, const GenogramScene &scene)
{
    PaintOptions options;
    options.origin = -extentRect(scene).topLeft();
    options.target = QRect();
    paint(painter, scene, options);
}

void paintCanvas(QImage &canvas, const GenogramScene &scene, const std::function<bool()> &abandon)
{
    if (canvas.size() != QSize(GenogramCanvas::Width, GenogramCanvas::Height) ||
        canvas.format() != QImage::Format_ARGB32_Premultiplied)
        canvas = QImage(GenogramCanvas::Width, GenogramCanvas::Height, QImage::Format_ARGB32_Premultiplied);
    // The picture paints its own background and frame: nothing of an earlier one survives.
    QPainter painter(&canvas);
    PaintOptions options;
    options.abandon = abandon;
    paint(painter, scene, options);
}

} // namespace GenogramPainter
