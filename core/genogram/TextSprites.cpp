/*
 * Renders a text, once per coloured and offset copy, into a padded transparent image and keeps it
 * in a process-wide hash keyed by everything that affects the pixels. get builds the key, looks it
 * up under a mutex and calls render only on a miss. render lays the text out, measures the lines'
 * extent, adds a four-pixel margin and paints each copy in order.
 */
#include "genogram/TextSprites.h"

#include <QHash>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <mutex>

namespace TextSprites {

namespace {

// The font is held as its key string, and the copies in order, so the same copies reordered make a
// different sprite.
struct Key {
    QString text;
    QString font;
    QSize box;
    bool wrap;
    std::vector<std::pair<QPoint, QRgb>> copies;

    bool operator==(const Key &other) const = default;
};

size_t qHash(const Key &key, size_t seed = 0)
{
    // Mixes the same fields that operator== compares, so equal keys always hash equally.
    seed = qHashMulti(seed, key.text, key.font, key.box.width(), key.box.height(), key.wrap);
    for (const auto &[offset, colour] : key.copies)
        seed = qHashMulti(seed, offset.x(), offset.y(), colour);
    return seed;
}

// Enough for every text of many households; past it the cache starts afresh.
constexpr qsizetype MaxSprites = 4096;

Sprite render(const QString &text, const QFont &font, const QSize &box, bool wrap, const std::vector<Copy> &copies)
{
    QTextLayout layout(text, font);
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

    const QPointF origin(0, (box.height() - height) / 2);
    QRectF inked = layout.boundingRect();
    for (int i = 0; i < layout.lineCount(); ++i)
        inked |= layout.lineAt(i).naturalTextRect();
    inked.translate(origin);
    // Room for the copies' offsets and for glyphs reaching past their advance.
    const QRect area = inked.toAlignedRect().adjusted(-4, -4, 4, 4);

    // The offset is the padded area's top-left, so drawing the image at the box's top-left plus
    // this offset puts the glyphs where the layout placed them.
    Sprite sprite{QImage(area.size(), QImage::Format_ARGB32_Premultiplied), area.topLeft()};
    sprite.image.fill(Qt::transparent);
    QPainter painter(&sprite.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const Copy &copy : copies) {
        painter.setPen(QColor::fromRgba(copy.colour));
        // Subtracting the area's top-left moves the layout into the image's own coordinates; each
        // later copy paints over the earlier ones.
        layout.draw(&painter, origin + QPointF(copy.offset) - QPointF(area.topLeft()));
    }
    return sprite;
}

} // namespace

const Sprite &get(const QString &text, const QFont &font, const QSize &box, bool wrap, const std::vector<Copy> &copies)
{
    static std::mutex mutex;
    static QHash<Key, Sprite> sprites;

    Key key{text, font.key(), box, wrap, {}};
    for (const Copy &copy : copies)
        key.copies.emplace_back(copy.offset, copy.colour);

    // Lookup, clearing and rendering all happen under this one lock.
    const std::lock_guard lock(mutex);
    if (const auto it = sprites.constFind(key); it != sprites.cend())
        return *it;
    // At 4096 entries every sprite is dropped at once, not just the oldest.
    if (sprites.size() >= MaxSprites)
        sprites.clear();
    return *sprites.insert(key, render(text, font, box, wrap, copies));
}

} // namespace TextSprites
