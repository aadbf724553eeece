#include "Pixels.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include <cmath>

namespace Pixels {

bool isInk(QRgb pixel, QRgb colour, double minCoverage)
{
    // pixel = a * colour + (1 - a) * white, so white - pixel = a * (white - colour).
    const int target[3] = {255 - qRed(colour), 255 - qGreen(colour), 255 - qBlue(colour)};
    const int actual[3] = {255 - qRed(pixel), 255 - qGreen(pixel), 255 - qBlue(pixel)};
    const int strongest = std::max({target[0], target[1], target[2]});
    if (strongest == 0)
        return false;
    int channel = 0;
    for (int i = 1; i < 3; ++i)
        if (target[i] > target[channel])
            channel = i;
    const double coverage = double(actual[channel]) / target[channel];
    if (coverage < minCoverage || coverage > 1.05)
        return false;
    for (int i = 0; i < 3; ++i)
        if (std::abs(actual[i] - coverage * target[i]) > 24)
            return false;
    return true;
}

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

QString keep(const QImage &image, const QString &name)
{
    QString safe = name;
    safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    const QString path =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("failed-%1.png").arg(safe));
    image.save(path);
    return path;
}

} // namespace Pixels
