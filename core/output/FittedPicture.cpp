/*
 * Fits a picture into a box without distorting it. `placement` computes the scaled, centred
 * rectangle in whole pixels, and `copy` uses it to draw part of a bitmap onto a white image of
 * exactly the box's size. `paintInto` sets a painter's transform and clip so that a drawing
 * callback can work in the picture's own units. `pdf` runs `paintInto` on a QPdfWriter whose page
 * is the picture itself, then passes the bytes through PdfTextMap::corrected.
 */
#include "output/FittedPicture.h"

#include "output/PdfTextMap.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace FittedPicture {

namespace {

// A copy no larger than this (about 160 MB of pixels) is made; a larger configured size
// is refused rather than risking the whole program's memory.
constexpr qint64 MaxPixels = 40'000'000;

// In the default rounding mode, nearbyint rounds halves to even: 2.5 → 2, 3.5 → 4.
int roundHalfEven(double v) { return int(std::nearbyint(v)); }

} // namespace

QRect placement(const QSizeF &picture, const QSize &box)
{
    // The box width is divided by a double, so the scale is not truncated. Example: 200×100 into
    // 100×100 gives s = 0.5 and 100×50, which fits.
    double s = box.width() / picture.width();
    int nw = roundHalfEven(picture.width() * s);
    int nh = roundHalfEven(picture.height() * s);
    // Example: 100×200 into 100×100 first gives 100×200, too tall, so s becomes 0.5 and the result
    // is 50×100.
    if (box.height() < nh) {
        s = box.height() / picture.height();
        nw = roundHalfEven(picture.width() * s);
        nh = roundHalfEven(picture.height() * s);
    }
    // Integer division truncates: with a box width of 100 and nw 49, the left offset is 51 / 2 =
    // 25.
    return {(box.width() - nw) / 2, (box.height() - nh) / 2, nw, nh};
}

QImage copy(const QImage &bitmap, const QRectF &source, const QSize &box)
{
    // The pixel count is multiplied in 64 bits so that a huge box cannot overflow before it is
    // compared with MaxPixels.
    if (box.isEmpty() || qint64(box.width()) * box.height() > MaxPixels || source.width() <= 0 ||
        source.height() <= 0 || bitmap.isNull())
        return {};
    QImage picture(box, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return {};
    // The white fill shows wherever the scaled bitmap leaves the box uncovered.
    picture.fill(0xFFFFFFFF);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(placement(source.size(), box)), bitmap, source);
    return picture;
}

void paintInto(QPainter &painter, const QRectF &area, const QSizeF &picture,
               const std::function<void(QPainter &)> &paint)
{
    // The smaller of the two scales makes the picture fit in both directions.
    const double scale = std::min(area.width() / picture.width(), area.height() / picture.height());
    const QSizeF shown = picture * scale;
    painter.save();
    // The picture is translated to centre it before scaling, so the clip and the callback's
    // coordinates are in picture units.
    painter.translate(area.center() - QPointF(shown.width(), shown.height()) / 2);
    painter.scale(scale, scale);
    painter.setClipRect(QRectF(QPointF(0, 0), picture));
    paint(painter);
    painter.restore();
}

QByteArray pdf(const QSizeF &picture, const std::function<void(QPainter &)> &paint)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Harunire"));
        // One point per model unit: the page is the picture.
        writer.setResolution(72);
        writer.setPageSize(QPageSize(picture, QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        paintInto(painter, QRectF(QPointF(0, 0), picture), picture, paint);
    }
    // Its texts read back as the characters drawn.
    return PdfTextMap::corrected(bytes);
}

} // namespace FittedPicture
