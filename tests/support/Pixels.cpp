/*
 * Pixel checks for rendering tests. isInk decides whether a pixel is a colour blended over white
 * at some coverage. hasInk, isBlank and countInk apply such tests over neighbourhoods and areas.
 * differences compares whole images, and on failure keep saves both images beside the executable.
 */
#include "Pixels.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Pixels {

// Example for blue (0,0,255): target is (255,255,0) and red is the measuring channel. Pixel
// (64,64,255) gives actual (191,191,0) and coverage 0.749. Each channel then lies within 24 of
// coverage times target, so it counts as ink.
bool isInk(QRgb pixel, QRgb colour, double minCoverage)
{
    // pixel = a * colour + (1 - a) * white, so white - pixel = a * (white - colour).
    const int target[3] = {255 - qRed(colour), 255 - qGreen(colour), 255 - qBlue(colour)};
    const int actual[3] = {255 - qRed(pixel), 255 - qGreen(pixel), 255 - qBlue(pixel)};
    const int strongest = std::max({target[0], target[1], target[2]});
    // White has no ink to measure, so no pixel matches it.
    if (strongest == 0)
        return false;
    // The channel with the largest target is the most sensitive measure of coverage; on a tie the
    // lower index wins.
    int channel = 0;
    for (int i = 1; i < 3; ++i)
        if (target[i] > target[channel])
            channel = i;
    const double coverage = double(actual[channel]) / target[channel];
    // The upper bound of 1.05 allows pixels slightly darker than the full colour.
    if (coverage < minCoverage || coverage > 1.05)
        return false;
    for (int i = 0; i < 3; ++i)
        if (std::abs(actual[i] - coverage * target[i]) > 24)
            return false;
    return true;
}

// Searches a square of side 2*tolerance+1 around the point, skips pixels outside the image, and
// returns true on the first match.
bool hasInk(const QImage &image, QPoint at, QRgb colour, int tolerance)
{
    for (int dy = -tolerance; dy <= tolerance; ++dy)
        for (int dx = -tolerance; dx <= tolerance; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (image.rect().contains(p) && isInk(image.pixel(p), colour))
                return true;
        }
    return false;
}

// Every pixel in the square that lies inside the image must be at least 250 in each of red, green
// and blue; alpha is ignored. A square lying wholly outside the image counts as blank.
bool isBlank(const QImage &image, QPoint at, int tolerance)
{
    for (int dy = -tolerance; dy <= tolerance; ++dy)
        for (int dx = -tolerance; dx <= tolerance; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (!image.rect().contains(p))
                continue;
            const QRgb pixel = image.pixel(p);
            if (qRed(pixel) < 250 || qGreen(pixel) < 250 || qBlue(pixel) < 250)
                return false;
        }
    return true;
}

// The area is clipped to the image, and a pixel counts as ink from half coverage upward.
int countInk(const QImage &image, const QRect &area, QRgb colour)
{
    int count = 0;
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (isInk(image.pixel(x, y), colour, 0.5))
                ++count;
    return count;
}

// Characters other than letters, digits, '_' and '-' become '_', so "a b/c" gives
// failed-a_b_c.png. The path is returned whatever save reports.
QString keep(const QImage &image, const QString &name)
{
    QString safe = name;
    safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    const QString path =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("failed-%1.png").arg(safe));
    image.save(path);
    return path;
}

// An empty result means the images match. Each pixel's difference is its largest channel
// difference, alpha included. With tolerance 2 and budget 0, one pixel off by 3 fails with "1
// pixels differ by more than 2 (budget 0, largest difference 3)".
QString differences(const QImage &actual, const QImage &expected, const QString &name, int channelTolerance,
                    int differingBudget)
{
    const auto fail = [&](const QString &what) {
        return QStringLiteral("%1 (actual %2, expected %3)")
            .arg(what, keep(actual, name + QStringLiteral("-actual")),
                 keep(expected, name + QStringLiteral("-expected")));
    };
    // The size check comes first because the loop indexes both images by actual's dimensions.
    if (actual.size() != expected.size())
        return fail(QStringLiteral("sizes differ: %1 x %2 against %3 x %4")
                        .arg(actual.width())
                        .arg(actual.height())
                        .arg(expected.width())
                        .arg(expected.height()));
    // Converting to ARGB32 lets each scanline be read as an array of QRgb.
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32);
    const QImage e = expected.convertToFormat(QImage::Format_ARGB32);
    int differing = 0;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *ra = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *re = reinterpret_cast<const QRgb *>(e.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::max({std::abs(qRed(ra[x]) - qRed(re[x])), std::abs(qGreen(ra[x]) - qGreen(re[x])),
                                    std::abs(qBlue(ra[x]) - qBlue(re[x])), std::abs(qAlpha(ra[x]) - qAlpha(re[x]))});
            worst = std::max(worst, d);
            if (d > channelTolerance)
                ++differing;
        }
    }
    if (differing <= differingBudget)
        return {};
    return fail(QStringLiteral("%1 pixels differ by more than %2 (budget %3, largest difference %4)")
                    .arg(differing)
                    .arg(channelTolerance)
                    .arg(differingBudget)
                    .arg(worst));
}

} // namespace Pixels
