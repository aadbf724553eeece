#include "genogram/Sprites.h"

#include <QGlyphRun>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <cmath>
#include <mutex>

namespace Sprites {

namespace {

// Enough for every text and symbol of many households (a name's sprite is a few kilobytes);
// past it the cache starts afresh, so a day's work never grows the process beyond it.
constexpr qsizetype MaxCachedBytes = 16 * 1024 * 1024;

// A text laid out as the diagrams show it: left-aligned, unwrapped or wrapped at the box's
// width, centred vertically in the box (origin: the layout's position in the box).
struct LaidOutText {
    LaidOutText(const QString &text, const QFont &font, const QSize &box, bool wrap) : layout(text, font)
    {
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
        layout.setTextOption(option);
        qreal height = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // An unwrapped line still needs a width to be laid out at all.
            line.setLineWidth(wrap ? box.width() : 100000);
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        layout.endLayout();
        origin = QPointF(0, (box.height() - height) / 2);
    }

    // The lines' natural extent, not the layout's bounding rectangle: that one spans the
    // whole line width, 100000 pixels for an unwrapped line.
    QRectF bounds() const
    {
        QRectF inked;
        for (int i = 0; i < layout.lineCount(); ++i)
            inked |= layout.lineAt(i).naturalTextRect();
        return inked.translated(origin);
    }

    // The glyphs are looked up once and drawn for every copy; the same glyphs at the same
    // places as drawing the layout itself, at a third of its cost for a haloed text.
    void draw(QPainter &painter, const QPointF &boxTopLeft, const std::vector<Copy> &copies) const
    {
        const QList<QGlyphRun> runs = layout.glyphRuns();
        const bool onPage = painter.paintEngine() && painter.paintEngine()->type() != QPaintEngine::Raster;
        for (const Copy &copy : copies) {
            const QPointF at = boxTopLeft + origin + QPointF(copy.offset);
            if (copy.halo && onPage) {
                painter.fillPath(outlines(runs).translated(at), QColor::fromRgba(copy.colour));
                continue;
            }
            painter.setPen(QColor::fromRgba(copy.colour));
            for (const QGlyphRun &run : runs)
                painter.drawGlyphRun(at, run);
        }
    }

    static QPainterPath outlines(const QList<QGlyphRun> &runs)
    {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill); // as the font fills them: overlapping strokes stay filled
        for (const QGlyphRun &run : runs) {
            const QRawFont font = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < glyphs.size(); ++i)
                path.addPath(font.pathForGlyph(glyphs[i]).translated(positions[i]));
        }
        return path;
    }

    QTextLayout layout;
    QPointF origin;
};

Sprite renderText(const QString &text, const QFont &font, const QSize &box, bool wrap, const std::vector<Copy> &copies)
{
    const LaidOutText laidOut(text, font, box, wrap);
    const QRectF inked = laidOut.bounds();
    // Room for the copies' offsets and for glyphs reaching past their advance.
    const QRect area = inked.toAlignedRect().adjusted(-4, -4, 4, 4);

    Sprite sprite{QImage(area.size(), QImage::Format_ARGB32_Premultiplied), area.topLeft()};
    sprite.image.fill(Qt::transparent);
    QPainter painter(&sprite.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    laidOut.draw(painter, -QPointF(area.topLeft()), copies);
    return sprite;
}

} // namespace

namespace {

struct Cache {
    std::mutex mutex;
    QHash<QString, Sprite> sprites;
    qsizetype cachedBytes = 0;
};

Cache &cache()
{
    static Cache instance;
    return instance;
}

} // namespace

void clear()
{
    Cache &c = cache();
    const std::lock_guard lock(c.mutex);
    c.sprites.clear();
    c.cachedBytes = 0;
}

bool standInFor(QPainter &painter)
{
    if (!painter.paintEngine() || painter.paintEngine()->type() != QPaintEngine::Raster)
        return false;
    const QTransform t = painter.worldTransform();
    return t.type() <= QTransform::TxTranslate && t.dx() == std::round(t.dx()) && t.dy() == std::round(t.dy());
}

Sprite cached(const QString &key, const std::function<Sprite()> &render)
{
    Cache &c = cache();
    auto &sprites = c.sprites;
    auto &cachedBytes = c.cachedBytes;
    const std::lock_guard lock(c.mutex);
    if (const auto it = sprites.constFind(key); it != sprites.cend())
        return *it;
    Sprite sprite = render();
    if (cachedBytes + sprite.image.sizeInBytes() > MaxCachedBytes) {
        sprites.clear();
        cachedBytes = 0;
    }
    cachedBytes += sprite.image.sizeInBytes();
    return *sprites.insert(key, std::move(sprite));
}

void drawText(QPainter &painter, const QPoint &boxTopLeft, const QString &text, const QFont &font, const QSize &box,
              bool wrap, const std::vector<Copy> &copies)
{
    LaidOutText(text, font, box, wrap).draw(painter, boxTopLeft, copies);
}

QRectF textBounds(const QString &text, const QFont &font, const QSize &box, bool wrap)
{
    return LaidOutText(text, font, box, wrap).bounds();
}

Sprite text(const QString &text, const QFont &font, const QSize &box, bool wrap, const std::vector<Copy> &copies)
{
    QString key = QStringLiteral("text\x1f%1\x1f%2\x1f%3x%4\x1f%5")
                      .arg(text, font.key())
                      .arg(box.width())
                      .arg(box.height())
                      .arg(wrap ? 1 : 0);
    for (const Copy &copy : copies)
        key += QStringLiteral("\x1f%1,%2,%3").arg(copy.offset.x()).arg(copy.offset.y()).arg(copy.colour);
    return cached(key, [&] { return renderText(text, font, box, wrap, copies); });
}

} // namespace Sprites
