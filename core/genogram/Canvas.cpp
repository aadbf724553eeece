/*
 * Builds and resets the fixed-size genogram bitmap: blank makes a new image through clear, which
 * paints it opaque white with a one-pixel grey frame.
 */
#include "genogram/Canvas.h"

#include <QPainter>

namespace GenogramCanvas {

QImage blank()
{
    QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
    clear(image);
    return image;
}

void clear(QImage &image)
{
    if (image.size() != QSize(Width, Height) || image.format() != QImage::Format_ARGB32_Premultiplied)
        image = QImage(Width, Height, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromRgba(0xFFFFFFFF));
    QPainter painter(&image);
    painter.setPen(QPen(QColor::fromRgba(0xFFA6A0A0), 1));
    // Width - 1 and Height - 1 put the frame on the last column and row.
    painter.drawRect(0, 0, Width - 1, Height - 1);
}

} // namespace GenogramCanvas
