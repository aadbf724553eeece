#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

// Pixel probes for painting tests. Antialiasing blends a line's colour with the white
// ground, so a probe accepts any blend of the colour over white covering at least a third
// of a pixel, anywhere within one pixel of the point.
namespace Pixels {

// True when the pixel is the colour blended over white with coverage >= minCoverage.
bool isInk(QRgb pixel, QRgb colour, double minCoverage = 0.33);
bool hasInk(const QImage &image, QPoint at, QRgb colour, int tolerance = 1);
// No ink of any colour within the tolerance: only the white grounds.
bool isBlank(const QImage &image, QPoint at, int tolerance = 1);
int countInk(const QImage &image, const QRect &area, QRgb colour);

// Saves the picture next to the test output so a failure can be seen; returns its path.
QString keep(const QImage &image, const QString &name);

} // namespace Pixels
