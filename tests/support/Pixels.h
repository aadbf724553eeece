#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTest>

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

// Compares two pictures as image tools do: pixels whose channels differ by at most
// `channelTolerance` are equal, and up to `differingBudget` pixels may differ beyond it.
// Returns an empty text when they match; otherwise what differs, with both pictures saved
// next to the test output under `name`.
QString differences(const QImage &actual, const QImage &expected, const QString &name, int channelTolerance = 0,
                    int differingBudget = 0);

} // namespace Pixels

// QVERIFY for a check on a picture: the picture is saved (Pixels::keep) only when the check
// fails, so a passing run leaves nothing behind.
#define PIXELS_VERIFY(condition, image, name)                                                                          \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            QFAIL(qPrintable(QStringLiteral(#condition ": ") + Pixels::keep(image, name)));                            \
    } while (false)
