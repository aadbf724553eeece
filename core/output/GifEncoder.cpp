/*
 * Writes a single-frame GIF from a QImage through giflib. The image is converted to RGB32, then
 * indexed either exactly, when it has at most 256 distinct colours, or through GifQuantizeBuffer.
 * The palette is padded to a power of two, and giflib writes through `appendTo` into a QByteArray.
 * Any failure along the way gives an empty array.
 */
#include "output/GifEncoder.h"

#include <QHash>

#include <gif_lib.h>

#include <memory>
#include <optional>
#include <vector>

namespace GifEncoder {

namespace {

// giflib's output callback: UserData is the QByteArray given to EGifOpen. Returning `length` tells
// giflib that every byte was taken.
int appendTo(GifFileType *gif, const GifByteType *bytes, int length)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(bytes), length);
    return length;
}

struct Indexed {
    std::vector<GifByteType> pixels;
    std::vector<GifColorType> colours;
};

// Every pixel's index into the picture's own colours; no value past 256 colours.
std::optional<Indexed> exactPalette(const QImage &rgb)
{
    Indexed result;
    result.pixels.reserve(size_t(rgb.width()) * size_t(rgb.height()));
    QHash<QRgb, GifByteType> index;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // Alpha is forced to opaque, so pixels that differ only in alpha count as one colour.
            const QRgb colour = line[x] | 0xFF000000;
            auto found = index.constFind(colour);
            if (found == index.cend()) {
                // A 257th distinct colour abandons the exact palette; `encode` then falls back to
                // `quantised`.
                if (result.colours.size() == 256)
                    return std::nullopt;
                // Indexes are handed out in order of first appearance, scanning row by row.
                found = index.insert(colour, GifByteType(result.colours.size()));
                result.colours.push_back(
                    {GifByteType(qRed(colour)), GifByteType(qGreen(colour)), GifByteType(qBlue(colour))});
            }
            result.pixels.push_back(*found);
        }
    }
    return result;
}

std::optional<Indexed> quantised(const QImage &rgb)
{
    const size_t count = size_t(rgb.width()) * size_t(rgb.height());
    // The colour channels are split into separate arrays because GifQuantizeBuffer takes them that
    // way.
    std::vector<GifByteType> red(count), green(count), blue(count);
    size_t i = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x, ++i) {
            red[i] = GifByteType(qRed(line[x]));
            green[i] = GifByteType(qGreen(line[x]));
            blue[i] = GifByteType(qBlue(line[x]));
        }
    }
    Indexed result;
    result.pixels.resize(count);
    result.colours.resize(256);
    // `size` goes in as the largest palette allowed and comes back as the number of colours used;
    // the table is shrunk to that.
    int size = 256;
    if (GifQuantizeBuffer(unsigned(rgb.width()), unsigned(rgb.height()), &size, red.data(), green.data(), blue.data(),
                          result.pixels.data(), result.colours.data()) != GIF_OK)
        return std::nullopt;
    result.colours.resize(size_t(size));
    return result;
}

} // namespace

QByteArray encode(const QImage &image)
{
    if (image.isNull())
        return {};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::optional<Indexed> indexed = exactPalette(rgb);
    if (!indexed)
        indexed = quantised(rgb);
    if (!indexed)
        return {};
    // A colour table holds a power of two of entries, at least two.
    int tableSize = 2;
    while (tableSize < int(indexed->colours.size()))
        tableSize *= 2;
    indexed->colours.resize(size_t(tableSize), GifColorType{0, 0, 0});

    QByteArray bytes;
    int error = 0;
    GifFileType *gif = EGifOpen(&bytes, appendTo, &error);
    if (!gif)
        return {};
    bool ok = false;
    if (ColorMapObject *map = GifMakeMapObject(tableSize, indexed->colours.data())) {
        // true selects the GIF89a header.
        EGifSetGifVersion(gif, true);
        // One global colour map with background index 0, and one full-size image descriptor with
        // no local map and no interlacing.
        ok = EGifPutScreenDesc(gif, rgb.width(), rgb.height(), map->BitsPerPixel, 0, map) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, rgb.width(), rgb.height(), false, nullptr) == GIF_OK;
        // Rows are written from the flat index array, stopping at the first failure.
        for (int y = 0; ok && y < rgb.height(); ++y)
            ok = EGifPutLine(gif, indexed->pixels.data() + size_t(y) * size_t(rgb.width()), rgb.width()) == GIF_OK;
        GifFreeMapObject(map);
    }
    // The file is closed on every path, including a failed map; a failed close also discards the
    // result.
    if (EGifCloseFile(gif, &error) != GIF_OK)
        ok = false;
    return ok ? bytes : QByteArray();
}

} // namespace GifEncoder
