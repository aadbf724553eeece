#pragma once

#include <QFont>

class QPainter;
#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

// Parts of the diagrams rendered once into small transparent images and reused by every
// later redraw: shaping and rasterising text and round shapes is the dearest part of
// painting a household, and a household's symbols and texts rarely change between redraws.
// A sprite drawn at an integral position gives the same pixels as drawing in place.
namespace Sprites {

struct Sprite {
    QImage image;
    QPoint offset; // of the image's top-left from the point it is drawn for
};

// The sprite stored under the key, rendered by `render` the first time it is asked for.
// Returned by value: the image is shared, not copied, and stays valid whatever the cache does.
Sprite cached(const QString &key, const std::function<Sprite()> &render);

// True when a sprite drawn through this painter gives the pixels drawing in place would: on
// a bitmap, moved by whole pixels only. A printer or a PDF page takes shapes and texts as
// they are, sharp and with the texts as text.
bool standInFor(QPainter &painter);

// Forgets every sprite; the next paint renders them afresh.
void clear();

struct Copy {
    QPoint offset;
    QRgb colour;
    // A halo around the text, not text of its own: on a page (PDF, printer) it is drawn as
    // the glyphs' outlines, so the page's text holds each label once.
    bool halo = false;
};

// Text aligned left and centred vertically in a box of the given size, wrapped at its
// width when asked, drawn once for each copy in order; the offset is from the box's
// top-left.
Sprite text(const QString &text, const QFont &font, const QSize &box, bool wrap, const std::vector<Copy> &copies);

// Where such a text's lines lie, from the box's top-left (before the copies' offsets).
QRectF textBounds(const QString &text, const QFont &font, const QSize &box, bool wrap);

// The same text drawn in place, for pictures that are not on whole pixels (a scaled one):
// a bitmap would blur there.
void drawText(QPainter &painter, const QPoint &boxTopLeft, const QString &text, const QFont &font, const QSize &box,
              bool wrap, const std::vector<Copy> &copies);

} // namespace Sprites
