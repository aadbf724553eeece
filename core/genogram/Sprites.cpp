#include "genogram/Sprites.h"

#include <QHash>
#include <QPainter>
#include <QTextLayout>

#include <mutex>

namespace Sprites {

namespace {

// Enough for every text and symbol of many households; past it the cache starts afresh.
constexpr qsizetype MaxSprites = 4096;

Sprite renderText(const QString &text, const QFont &font, const QSize &box, bool wrap, const std::vector<Copy> &copies)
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

    Sprite sprite{QImage(area.size(), QImage::Format_ARGB32_Premultiplied), area.topLeft()};
    sprite.image.fill(Qt::transparent);
    QPainter painter(&sprite.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const Copy &copy : copies) {
        painter.setPen(QColor::fromRgba(copy.colour));
        layout.draw(&painter, origin + QPointF(copy.offset) - QPointF(area.topLeft()));
    }
    return sprite;
}

} // namespace

Sprite cached(const QString &key, const std::function<Sprite()> &render)
{
    static std::mutex mutex;
    static QHash<QString, Sprite> sprites;

    const std::lock_guard lock(mutex);
    if (const auto it = sprites.constFind(key); it != sprites.cend())
        return *it;
    if (sprites.size() >= MaxSprites)
        sprites.clear();
    return *sprites.insert(key, render());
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
