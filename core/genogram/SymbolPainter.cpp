#include "Characters.h"
#include "genogram/GenogramPainter.h"
#include "genogram/Sprites.h"

#include <QPainter>
#include <QPolygonF>

#include <cmath>

namespace GenogramPainter {

namespace {

const QColor Black = QColor::fromRgba(0xFF000000);
const QColor White = QColor::fromRgba(0xFFFFFFFF);
constexpr QRgb BlueRgb = 0xFF0000FF;
constexpr QRgb WhiteRgb = 0xFFFFFFFF;

// The family of the texts drawn on the diagrams: the Japanese font the program installs.
const QString DiagramFontFamily = QStringLiteral("IPAexGothic");

// The texts' font: 12 pixels; names and annotations bold.
QFont diagramFont(bool bold)
{
    QFont font;
    font.setFamily(DiagramFontFamily);
    font.setPixelSize(12);
    if (bold)
        font.setBold(true);
    return font;
}

// Where each text of a person is drawn, in model units.
QRectF ageBox(const DrawnPerson &p) { return QRectF(QPointF(p.x - 7, p.y + 7), QPointF(p.x + 100, p.y + 40)); }
QRectF nameBox(const DrawnPerson &p) { return QRectF(QPointF(p.x + 4, p.y - 20), QPointF(p.x + 100, p.y)); }
QRectF annotationBox(const DrawnPerson &p) { return QRectF(QPointF(p.x - 50, p.y + 20), QPointF(p.x + 60, p.y + 100)); }

enum class Shape { Square, Circle, Triangle };

Shape shapeOf(const DrawnPerson &p)
{
    if (p.sex == QStringLiteral("男"))
        return Shape::Square;
    if (p.sex == QStringLiteral("女"))
        return Shape::Circle;
    return Shape::Triangle;
}

// Draws onto one painter in model coordinates, shifted where a sprite places its content
// in its own image; small adjustments (dx, dy) are in the same units.
class Canvas {
public:
    explicit Canvas(QPainter &painter, QPoint shift = {}) : m_painter(painter), m_shift(shift) {}

    QPainter &painter() { return m_painter; }
    QPointF at(int x, int y, qreal dx = 0, qreal dy = 0) const { return {x + dx + m_shift.x(), y + dy + m_shift.y()}; }
    // A model rectangle given by two corners.
    QRectF rect(int left, int top, int right, int bottom) const { return {at(left, top), at(right, bottom)}; }
    QPolygonF polygon(std::initializer_list<QPoint> modelPoints) const
    {
        QPolygonF result;
        for (const QPoint &point : modelPoints)
            result << at(point.x(), point.y());
        return result;
    }

    template <typename Draw> void fill(const QColor &colour, Draw &&draw)
    {
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(colour);
        draw();
    }
    template <typename Draw> void outline(const QColor &colour, qreal width, Qt::PenStyle style, Draw &&draw)
    {
        m_painter.setPen(diagramPen(colour, width, style));
        m_painter.setBrush(Qt::NoBrush);
        draw();
    }

private:
    QPainter &m_painter;
    QPoint m_shift;
};

// The symbol of a person: square, circle or triangle with its fill and outline, and the
// central person's inner outline.
void drawShape(Canvas &canvas, const DrawnPerson &p)
{
    QPainter &painter = canvas.painter();
    // Details unknown dot the outline of circle and triangle; a square's outline follows its
    // brush style, which is solid.
    const Qt::PenStyle unknownStyle = p.detailsUnknown ? Qt::DotLine : Qt::SolidLine;
    const QRectF box = canvas.rect(p.x - 25, p.y, p.x + 25, p.y + 50);
    const Shape shape = shapeOf(p);
    switch (shape) {
    case Shape::Square:
        painter.fillRect(box, QColor::fromRgba(p.fill));
        canvas.outline(Black, 2, Qt::SolidLine, [&] { painter.drawRect(box); });
        break;
    case Shape::Circle:
        canvas.fill(QColor::fromRgba(p.fill), [&] { painter.drawEllipse(box); });
        canvas.outline(Black, 2, unknownStyle, [&] { painter.drawEllipse(box); });
        break;
    case Shape::Triangle: {
        // The triangle is always white, and has one outline thickness whoever was drawn
        // before it.
        const QPolygonF triangle = canvas.polygon({{p.x, p.y}, {p.x - 25, p.y + 50}, {p.x + 25, p.y + 50}});
        canvas.fill(White, [&] { painter.drawPolygon(triangle); });
        canvas.outline(Black, 2, unknownStyle, [&] { painter.drawPolygon(triangle); });
        break;
    }
    }
    if (!p.central)
        return;

    // The inner outline: 4 in at the top and left, 5 (square) or 4 in at the right and
    // bottom.
    const qreal left = canvas.at(p.x - 25, 0, 4).x();
    const qreal top = canvas.at(0, p.y, 0, 4).y();
    switch (shape) {
    case Shape::Square: {
        const qreal right = canvas.at(p.x + 25, 0, -5).x();
        const qreal bottom = canvas.at(0, p.y + 50, 0, -5).y();
        canvas.outline(Black, 1, Qt::SolidLine, [&] {
            painter.drawLine(QPointF(left, top), QPointF(right, top));
            painter.drawLine(QPointF(right, top), QPointF(right, bottom));
            painter.drawLine(QPointF(right, bottom), QPointF(left, bottom));
            painter.drawLine(QPointF(left, bottom), QPointF(left, top));
        });
        break;
    }
    case Shape::Circle: {
        const QRectF inner(QPointF(left, top), canvas.at(p.x + 25, p.y + 50, -4, -4));
        canvas.outline(Black, 1, Qt::SolidLine, [&] { painter.drawEllipse(inner); });
        break;
    }
    case Shape::Triangle: {
        const QPolygonF inner{canvas.at(p.x, p.y, 0, 4), QPointF(left, canvas.at(0, p.y + 50, 0, -4).y()),
                              canvas.at(p.x + 25, p.y + 50, -4, -4)};
        canvas.fill(White, [&] { painter.drawPolygon(inner); });
        canvas.outline(Black, 1, Qt::SolidLine, [&] { painter.drawPolygon(inner); });
        break;
    }
    }
}

// The symbol drawn through a cached picture: the same pixels, once per kind of symbol.
void drawShapeSprite(QPainter &painter, const DrawnPerson &p)
{
    // Room around the 50 x 50 box for the outline's half width and antialiasing.
    constexpr int Margin = 4;
    const QPoint topCentre(p.x, p.y);
    const QString key = QStringLiteral("shape\x1f%1\x1f%2\x1f%3\x1f%4\x1f%5")
                            .arg(int(shapeOf(p)))
                            .arg(p.fill)
                            .arg(p.detailsUnknown ? 1 : 0)
                            .arg(p.central ? 1 : 0);
    const Sprites::Sprite sprite = Sprites::cached(key, [&] {
        Sprites::Sprite rendered{QImage(50 + 2 * Margin, 50 + 2 * Margin, QImage::Format_ARGB32_Premultiplied),
                                 QPoint(-25 - Margin, -Margin)};
        rendered.image.fill(Qt::transparent);
        QPainter spritePainter(&rendered.image);
        spritePainter.setRenderHints(painter.renderHints());
        Canvas canvas(spritePainter, -topCentre - rendered.offset);
        drawShape(canvas, p);
        return rendered;
    });
    painter.drawImage(topCentre + sprite.offset, sprite.image);
}

class Symbols {
public:
    explicit Symbols(QPainter &painter) : m_canvas(painter), m_font(diagramFont(false)) {}

    void draw(const DrawnPerson &p)
    {
        // At one model unit per pixel, on whole pixels, every symbol of a kind looks the
        // same, so it is drawn from a cached picture; other transforms draw it in place.
        if (onWholePixels())
            drawShapeSprite(m_canvas.painter(), p);
        else
            drawShape(m_canvas, p);
        drawCustody(p);
        if (p.age != -1)
            drawText(shifted(ageBox(p)), QString::number(p.age), false, {{{0, 0}, BlueRgb}});
        if (p.showName)
            drawHaloText(shifted(nameBox(p)), Characters::onOneLine(p.name), false);
        drawHaloText(shifted(annotationBox(p)), p.annotation, true);
    }

private:
    void drawCustody(const DrawnPerson &p)
    {
        QPainter &painter = m_canvas.painter();
        switch (p.custody) {
        case 1: // 母親: small red circle
            m_canvas.outline(QColor::fromRgba(0xFFFF0000), 2, Qt::SolidLine,
                             [&] { painter.drawEllipse(m_canvas.rect(p.x - 6, p.y + 31, p.x + 7, p.y + 44)); });
            break;
        case 2: { // 父親: small square filled like the symbol
            const QRectF square = m_canvas.rect(p.x - 5, p.y + 33, p.x + 6, p.y + 44);
            painter.fillRect(square, QColor::fromRgba(p.fill));
            m_canvas.outline(QColor::fromRgba(0xFF008080), 1, Qt::SolidLine, [&] { painter.drawRect(square); });
            break;
        }
        case 3: { // 不明: small white triangle
            const QPolygonF triangle = m_canvas.polygon({{p.x, p.y + 32}, {p.x - 5, p.y + 43}, {p.x + 6, p.y + 43}});
            m_canvas.fill(White, [&] { painter.drawPolygon(triangle); });
            m_canvas.outline(Black, 1, Qt::SolidLine, [&] { painter.drawPolygon(triangle); });
            break;
        }
        default:
            break;
        }
    }

    bool onWholePixels() { return Sprites::standInFor(m_canvas.painter()); }

    QRectF shifted(const QRectF &model) const { return {m_canvas.at(0, 0) + model.topLeft(), model.size()}; }

    // Text aligned left and centred vertically in the box, in each of the copies in turn.
    void drawText(const QRectF &box, const QString &text, bool wrap, const std::vector<Sprites::Copy> &copies)
    {
        const QRect pixels = box.toRect();
        QPainter &painter = m_canvas.painter();
        if (!onWholePixels()) {
            Sprites::drawText(painter, pixels.topLeft(), text, m_font, pixels.size(), wrap, copies);
            return;
        }
        const Sprites::Sprite sprite = Sprites::text(text, m_font, pixels.size(), wrap, copies);
        painter.drawImage(pixels.topLeft() + sprite.offset, sprite.image);
    }

    // Blue bold text with white copies one pixel either way: a halo where it crosses lines.
    void drawHaloText(const QRectF &box, const QString &text, bool wrap)
    {
        // The font stays bold from here on, for the ages of later persons too.
        m_font.setBold(true);
        if (!text.isEmpty())
            drawText(box, text, wrap, {{{1, 1}, WhiteRgb, true}, {{-1, -1}, WhiteRgb, true}, {{0, 0}, BlueRgb}});
    }

    Canvas m_canvas;
    QFont m_font;
};

} // namespace

void drawSymbols(QPainter &painter, const GenogramScene &data, const PaintOptions &options)
{
    Symbols symbols(painter);
    for (const DrawnPerson &p : data.persons) {
        if (options.abandon && options.abandon())
            return;
        symbols.draw(p);
    }
}

QRectF textBounds(const DrawnPerson &p)
{
    QRectF bounds;
    const auto add = [&](const QRectF &box, const QString &text, bool wrap) {
        if (text.isEmpty())
            return;
        // Measured bold, the wider weight: an age is bold once a name was drawn before it.
        const QRectF lines = Sprites::textBounds(text, diagramFont(true), box.toRect().size(), wrap);
        // The halo reaches one unit further each way.
        bounds |= lines.translated(box.toRect().topLeft()).adjusted(-1, -1, 1, 1);
    };
    if (p.age != -1)
        add(ageBox(p), QString::number(p.age), false);
    if (p.showName)
        add(nameBox(p), Characters::onOneLine(p.name), false);
    add(annotationBox(p), p.annotation, true);
    return bounds;
}

} // namespace GenogramPainter
