#pragma once

#include <QByteArray>
#include <QImage>

// GIF, which Qt reads but cannot write, through giflib: the picture's own colours when it
// has at most 256 of them, otherwise giflib's quantiser picks 256.
namespace GifEncoder {

// The whole file; empty when giflib fails.
QByteArray encode(const QImage &image);

} // namespace GifEncoder
