#include "genogram/GenogramPainter.h"
#include "genogram/Sprites.h"

#include <QPainter>
#include <QPolygonF>

namespace GenogramPainter {

namespace {

const QColor Black = QColor::fromRgba(0xFF000000);
const QColor White = QColor::fromRgba(0xFFFFFFFF);
constexpr QRgb BlueRgb = 0xFF0000FF;
constexpr QRgb WhiteRgb = 0xFFFFFFFF;

// The family of the texts drawn on the diagrams: the Japanese font the program installs.
const QString DiagramFontFamily = QStringLiteral("IPAexGothic");

enum class Shape { Square, Circle, Triangle };

Shape shapeOf(const DispData &p)
{
    if (p.Sex == QStringLiteral("男"))
        return Shape::Square;
    if (p.Sex == QStringLiteral("女"))
        return Shape::Circle;
    return Shape::Triangle;
}

// Draws onto one painter with model coordinates converted to pixels: S(v), plus the
// drawing's origin, plus a shift that places a sprite's content in its own image.
class Canvas {
public:
    Canvas(QPainter &painter, const PaintOptions &options, QPoint shift = {})
        : m_painter(painter), m_options(options), m_shift(options.origin + shift)
    {}

    QPainter &painter() { return m_painter; }
    int S(int v) const { return scaled(v, m_options.scale); }
    QPointF at(int x, int y, qreal dx = 0, qreal dy = 0) const
    {
        return {S(x) + dx + m_shift.x(), S(y) + dy + m_shift.y()};
    }
    // A model rectangle given by two corners, converted corner by corner.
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
    const PaintOptions &m_options;
    QPoint m_shift;
};

// The symbol of a person: square, circle or triangle with its fill and outline, and the
// central person's inner outline.
void drawShape(Canvas &canvas, const DispData &p)
{
    QPainter &painter = canvas.painter();
    // Details unknown dot the outline of circle and triangle; a square's outline follows its
    // brush style, which is solid.
    const Qt::PenStyle unknownStyle = p.SyousaiFumei == 1 ? Qt::DotLine : Qt::SolidLine;
    const QRectF box = canvas.rect(p.X - 25, p.Y, p.X + 25, p.Y + 50);
    const Shape shape = shapeOf(p);
    switch (shape) {
    case Shape::Square:
        painter.fillRect(box, QColor::fromRgba(p.Brush_color));
        canvas.outline(Black, 2, p.Brush_style == 0 ? Qt::SolidLine : Qt::DotLine, [&] { painter.drawRect(box); });
        break;
    case Shape::Circle:
        canvas.fill(QColor::fromRgba(p.Brush_color), [&] { painter.drawEllipse(box); });
        canvas.outline(Black, 2, unknownStyle, [&] { painter.drawEllipse(box); });
        break;
    case Shape::Triangle: {
        // The triangle is always white, and has one outline thickness whoever was drawn
        // before it.
        const QPolygonF triangle = canvas.polygon({{p.X, p.Y}, {p.X - 25, p.Y + 50}, {p.X + 25, p.Y + 50}});
        canvas.fill(White, [&] { painter.drawPolygon(triangle); });
        canvas.outline(Black, 2, unknownStyle, [&] { painter.drawPolygon(triangle); });
        break;
    }
    }
    if (p.Taisyousya != 1)
        return;

    // The inner outline, in pixels after conversion: 4 in at the top and left, 5 (square)
    // or 4 in at the right and bottom.
    const qreal left = canvas.at(p.X - 25, 0, 4).x();
    const qreal top = canvas.at(0, p.Y, 0, 4).y();
    switch (shape) {
    case Shape::Square: {
        const qreal right = canvas.at(p.X + 25, 0, -5).x();
        const qreal bottom = canvas.at(0, p.Y + 50, 0, -5).y();
        canvas.outline(Black, 1, Qt::SolidLine, [&] {
            painter.drawLine(QPointF(left, top), QPointF(right, top));
            painter.drawLine(QPointF(right, top), QPointF(right, bottom));
            painter.drawLine(QPointF(right, bottom), QPointF(left, bottom));
            painter.drawLine(QPointF(left, bottom), QPointF(left, top));
        });
        break;
    }
    case Shape::Circle: {
        const QRectF inner(QPointF(left, top), canvas.at(p.X + 25, p.Y + 50, -4, -4));
        canvas.outline(Black, 1, Qt::SolidLine, [&] { painter.drawEllipse(inner); });
        break;
    }
    case Shape::Triangle: {
        const QPolygonF inner{canvas.at(p.X, p.Y, 0, 4), QPointF(left, canvas.at(0, p.Y + 50, 0, -4).y()),
                              canvas.at(p.X + 25, p.Y + 50, -4, -4)};
        canvas.fill(White, [&] { painter.drawPolygon(inner); });
        canvas.outline(Black, 1, Qt::SolidLine, [&] { painter.drawPolygon(inner); });
        break;
    }
    }
}

// The symbol drawn through a cached picture: the same pixels, once per kind of symbol.
void drawShapeSprite(QPainter &painter, const DispData &p, const PaintOptions &options)
{
    // Room around the 50 x 50 box for the outline's half width and antialiasing.
    constexpr int Margin = 4;
    const QPoint topCentre = QPoint(p.X, p.Y) + options.origin;
    const QString key = QStringLiteral("shape\x1f%1\x1f%2\x1f%3\x1f%4\x1f%5")
                            .arg(int(shapeOf(p)))
                            .arg(p.Brush_color)
                            .arg(p.Brush_style)
                            .arg(p.SyousaiFumei == 1 ? 1 : 0)
                            .arg(p.Taisyousya == 1 ? 1 : 0);
    const Sprites::Sprite sprite = Sprites::cached(key, [&] {
        Sprites::Sprite rendered{QImage(50 + 2 * Margin, 50 + 2 * Margin, QImage::Format_ARGB32_Premultiplied),
                                 QPoint(-25 - Margin, -Margin)};
        rendered.image.fill(Qt::transparent);
        QPainter spritePainter(&rendered.image);
        spritePainter.setRenderHints(painter.renderHints());
        Canvas canvas(spritePainter, options, -topCentre - rendered.offset);
        drawShape(canvas, p);
        return rendered;
    });
    painter.drawImage(topCentre + sprite.offset, sprite.image);
}

class Symbols {
public:
    Symbols(QPainter &painter, const PaintOptions &options) : m_canvas(painter, options), m_options(options)
    {
        m_font.setFamily(DiagramFontFamily);
        m_font.setPixelSize(12);
    }

    void draw(const DispData &p)
    {
        // At one model unit per pixel every symbol of a kind looks the same, so it is
        // drawn from a cached picture; other scales draw it in place.
        if (m_options.scale == 10000)
            drawShapeSprite(m_canvas.painter(), p, m_options);
        else
            drawShape(m_canvas, p);
        drawCustody(p);
        if (p.Age != -1)
            drawText(m_canvas.rect(p.X - 7, p.Y + 7, p.X + 100, p.Y + 40), QString::number(p.Age), false,
                     {{{0, 0}, BlueRgb}});
        if (p.Name_disp == 1)
            drawHaloText(m_canvas.rect(p.X + 4, p.Y - 20, p.X + 100, p.Y), p.Name, false);
        drawHaloText(m_canvas.rect(p.X - 50, p.Y + 20, p.X + 60, p.Y + 100), p.Tyusyaku, true);
    }

private:
    void drawCustody(const DispData &p)
    {
        QPainter &painter = m_canvas.painter();
        switch (p.Sinken) {
        case 1: // 母親: small red circle
            m_canvas.outline(QColor::fromRgba(0xFFFF0000), 2, Qt::SolidLine,
                             [&] { painter.drawEllipse(m_canvas.rect(p.X - 6, p.Y + 31, p.X + 7, p.Y + 44)); });
            break;
        case 2: { // 父親: small square filled like the symbol
            const QRectF square = m_canvas.rect(p.X - 5, p.Y + 33, p.X + 6, p.Y + 44);
            painter.fillRect(square, QColor::fromRgba(p.Brush_color));
            m_canvas.outline(QColor::fromRgba(0xFF008080), 1, Qt::SolidLine, [&] { painter.drawRect(square); });
            break;
        }
        case 3: { // 不明: small white triangle
            const QPolygonF triangle = m_canvas.polygon({{p.X, p.Y + 32}, {p.X - 5, p.Y + 43}, {p.X + 6, p.Y + 43}});
            m_canvas.fill(White, [&] { painter.drawPolygon(triangle); });
            m_canvas.outline(Black, 1, Qt::SolidLine, [&] { painter.drawPolygon(triangle); });
            break;
        }
        default:
            break;
        }
    }

    // Text aligned left and centred vertically in the box, in each of the copies in turn.
    void drawText(const QRectF &box, const QString &text, bool wrap, const std::vector<Sprites::Copy> &copies)
    {
        const QRect pixels = box.toRect();
        const Sprites::Sprite sprite = Sprites::text(text, m_font, pixels.size(), wrap, copies);
        m_canvas.painter().drawImage(pixels.topLeft() + sprite.offset, sprite.image);
    }

    // Blue bold text with white copies one pixel either way: a halo where it crosses lines.
    void drawHaloText(const QRectF &box, const QString &text, bool wrap)
    {
        // The font stays bold from here on, for the ages of later persons too.
        m_font.setBold(true);
        if (!text.isEmpty())
            drawText(box, text, wrap, {{{1, 1}, WhiteRgb}, {{-1, -1}, WhiteRgb}, {{0, 0}, BlueRgb}});
    }

    Canvas m_canvas;
    const PaintOptions &m_options;
    QFont m_font;
};

} // namespace

void Genogram_DrawSymbols(QPainter &painter, const GenogramData &data, const PaintOptions &options)
{
    Symbols symbols(painter, options);
    for (const DispData &p : data.Disp_list)
        symbols.draw(p);
}

} // namespace GenogramPainter
