#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSizeF>

#include <functional>

class QPainter;

// A diagram fitted into a box, keeping its proportions and centred: the clipboard copy of
// a fixed size, the printed page and the PDF page.
namespace FittedPicture {

// Where a picture of the given size lands in a W x H box: the width filled first, the
// height instead when that would overflow, sizes rounded half to even, centred (offsets
// truncated).
QRect placement(const QSizeF &picture, const QSize &box);

// The part `source` of the bitmap, smoothly scaled into the box on white: exactly box
// pixels. A null image for a box that is empty or too large to allocate safely.
QImage copy(const QImage &bitmap, const QRectF &source, const QSize &box);

// Paints a picture of `picture` model units (drawn by `paint` in its own coordinates,
// (0, 0) at its top left) as large as fits into `area` of the painter, keeping its
// proportions, centred, and clipped to itself.
void paintInto(QPainter &painter, const QRectF &area, const QSizeF &picture,
               const std::function<void(QPainter &)> &paint);

// A one-page vector PDF whose page is the picture's own size in points.
QByteArray pdf(const QSizeF &picture, const std::function<void(QPainter &)> &paint);

} // namespace FittedPicture
