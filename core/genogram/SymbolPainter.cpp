#include "genogram/GenogramPainter.h"
#include "genogram/TextSprites.h"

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

class Symbols {
public:
    Symbols(QPainter &painter, const PaintOptions &options) : m_painter(painter), m_options(options)
    {
        m_width = options.variant == PaintOptions::Variant::Ecomap ? 3 : 2;
        m_font.setFamily(DiagramFontFamily);
        m_font.setPixelSize(12);
    }

    void draw(const DispData &p)
    {
        m_colour = Black;
        m_style = Qt::SolidLine;
        if (p.SyousaiFumei == 1) {
            m_width = 1;
            m_style = Qt::DotLine;
        }
        const QRectF box = rect(p.X - 25, p.Y, p.X + 25, p.Y + 50);
        if (p.Sex == QStringLiteral("男")) {
            // The square's outline follows its brush style, which is solid: details unknown
            // never dot a square.
            m_width = 2;
            m_style = p.Brush_style == 0 ? Qt::SolidLine : Qt::DotLine;
            m_painter.fillRect(box, QColor::fromRgba(p.Brush_color));
            outline([&] { m_painter.drawRect(box); });
        } else if (p.Sex == QStringLiteral("女")) {
            m_width = 2;
            fill(QColor::fromRgba(p.Brush_color), [&] { m_painter.drawEllipse(box); });
            outline([&] { m_painter.drawEllipse(box); });
        } else {
            // One outline thickness for every triangle, whoever was drawn before it.
            m_width = 2;
            const QPolygonF triangle = polygon({{p.X, p.Y}, {p.X - 25, p.Y + 50}, {p.X + 25, p.Y + 50}});
            fill(White, [&] { m_painter.drawPolygon(triangle); });
            outline([&] { m_painter.drawPolygon(triangle); });
        }
        m_style = Qt::SolidLine;

        if (p.Taisyousya == 1)
            drawCentralMark(p);
        m_width = 1;
        drawCustody(p);

        if (p.Age != -1)
            drawText(rect(p.X - 7, p.Y + 7, p.X + 100, p.Y + 40), QString::number(p.Age), false, {{{0, 0}, BlueRgb}});
        if (p.Name_disp == 1)
            drawHaloText(rect(p.X + 4, p.Y - 20, p.X + 100, p.Y), p.Name, false);
        drawHaloText(rect(p.X - 50, p.Y + 20, p.X + 60, p.Y + 100), p.Tyusyaku, true);
    }

private:
    int S(int v) const { return scaled(v, m_options.scale); }

    // A model rectangle given by two corners, converted corner by corner.
    QRectF rect(int left, int top, int right, int bottom) const
    {
        const QPoint o = m_options.origin;
        return QRectF(QPointF(S(left) + o.x(), S(top) + o.y()), QPointF(S(right) + o.x(), S(bottom) + o.y()));
    }

    QPolygonF polygon(std::initializer_list<QPoint> modelPoints) const
    {
        QPolygonF result;
        for (const QPoint &point : modelPoints)
            result << QPointF(S(point.x()) + m_options.origin.x(), S(point.y()) + m_options.origin.y());
        return result;
    }

    template <typename Shape> void fill(const QColor &colour, Shape &&shape)
    {
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(colour);
        shape();
    }

    template <typename Shape> void outline(Shape &&shape)
    {
        m_painter.setPen(diagramPen(m_colour, m_width, m_style));
        m_painter.setBrush(Qt::NoBrush);
        shape();
    }

    // The central person gets a second outline inside its symbol, in pixels after
    // conversion: 4 in at the top and left, 5 (square) or 4 in at the right and bottom.
    void drawCentralMark(const DispData &p)
    {
        m_colour = Black;
        m_width = 1;
        const QPoint o = m_options.origin;
        const double left = S(p.X - 25) + 4 + o.x();
        const double top = S(p.Y) + 4 + o.y();
        if (p.Sex == QStringLiteral("男")) {
            const double right = S(p.X + 25) - 5 + o.x();
            const double bottom = S(p.Y + 50) - 5 + o.y();
            outline([&] {
                m_painter.drawLine(QPointF(left, top), QPointF(right, top));
                m_painter.drawLine(QPointF(right, top), QPointF(right, bottom));
                m_painter.drawLine(QPointF(right, bottom), QPointF(left, bottom));
                m_painter.drawLine(QPointF(left, bottom), QPointF(left, top));
            });
        } else if (p.Sex == QStringLiteral("女")) {
            const QRectF inner(QPointF(left, top), QPointF(S(p.X + 25) - 4 + o.x(), S(p.Y + 50) - 4 + o.y()));
            outline([&] { m_painter.drawEllipse(inner); });
        } else {
            QPolygonF inner;
            inner << QPointF(S(p.X) + o.x(), S(p.Y) + 4 + o.y()) << QPointF(left, S(p.Y + 50) - 4 + o.y())
                  << QPointF(S(p.X + 25) - 4 + o.x(), S(p.Y + 50) - 4 + o.y());
            fill(White, [&] { m_painter.drawPolygon(inner); });
            outline([&] { m_painter.drawPolygon(inner); });
        }
        m_width = m_options.scale < 10000 ? 1 : 3;
    }

    void drawCustody(const DispData &p)
    {
        switch (p.Sinken) {
        case 1: // 母親: small red circle
            m_colour = QColor::fromRgba(0xFFFF0000);
            m_width = 2;
            outline([&] { m_painter.drawEllipse(rect(p.X - 6, p.Y + 31, p.X + 7, p.Y + 44)); });
            break;
        case 2: { // 父親: small square filled like the symbol
            const QRectF square = rect(p.X - 5, p.Y + 33, p.X + 6, p.Y + 44);
            m_painter.fillRect(square, QColor::fromRgba(p.Brush_color));
            m_colour = QColor::fromRgba(0xFF008080);
            m_width = 1;
            outline([&] { m_painter.drawRect(square); });
            break;
        }
        case 3: { // 不明: small white triangle
            const QPolygonF triangle = polygon({{p.X, p.Y + 32}, {p.X - 5, p.Y + 43}, {p.X + 6, p.Y + 43}});
            m_colour = Black;
            m_width = 1;
            fill(White, [&] { m_painter.drawPolygon(triangle); });
            outline([&] { m_painter.drawPolygon(triangle); });
            break;
        }
        default:
            break;
        }
    }

    // Text aligned left and centred vertically in the box, in each of the copies in turn.
    void drawText(const QRectF &box, const QString &text, bool wrap, const std::vector<TextSprites::Copy> &copies)
    {
        const QRect pixels = box.toRect();
        const TextSprites::Sprite &sprite = TextSprites::get(text, m_font, pixels.size(), wrap, copies);
        m_painter.drawImage(pixels.topLeft() + sprite.offset, sprite.image);
    }

    // Blue bold text with white copies one pixel either way: a halo where it crosses lines.
    void drawHaloText(const QRectF &box, const QString &text, bool wrap)
    {
        // The font stays bold from here on, for the ages of later persons too.
        m_font.setBold(true);
        if (!text.isEmpty())
            drawText(box, text, wrap, {{{1, 1}, WhiteRgb}, {{-1, -1}, WhiteRgb}, {{0, 0}, BlueRgb}});
    }

    QPainter &m_painter;
    const PaintOptions &m_options;
    QFont m_font;
    QColor m_colour = Black;
    qreal m_width = 2;
    Qt::PenStyle m_style = Qt::SolidLine;
};

} // namespace

void Genogram_DrawSymbols(QPainter &painter, const GenogramData &data, const PaintOptions &options)
{
    Symbols symbols(painter, options);
    for (const DispData &p : data.Disp_list)
        symbols.draw(p);
}

} // namespace GenogramPainter
