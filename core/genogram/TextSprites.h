#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <vector>

// The texts of the diagrams (ages, names, annotations) rendered once into small
// transparent images and reused by every later redraw: shaping and rasterising text is the
// dearest part of painting a household, and its texts rarely change between redraws.
// Drawing a sprite gives the same pixels as drawing the text in place.
namespace TextSprites {

struct Copy {
    QPoint offset;
    QRgb colour;
};

struct Sprite {
    QImage image;
    QPoint offset; // of the image's top-left from the box's top-left
};

// Text aligned left and centred vertically in a box of the given size (integral corners),
// wrapped at its width when asked, drawn once for each copy in order.
const Sprite &get(const QString &text, const QFont &font, const QSize &box, bool wrap, const std::vector<Copy> &copies);

} // namespace TextSprites
