#pragma once

#include "Errors.h"

#include <QImage>
#include <QString>

#include <functional>

namespace PictureFile {

// Throws PictureError unless the extension names a format save() writes.
void checkFormat(const QString &path);

// Writes the bitmap in the format its extension names (.png, .jpg, .bmp, .gif, in any case).
// Throws PictureError for another extension, a failed write, or when `abandon` (asked just
// before the file is put in place) says to stop; no partial file is left.
void save(const QImage &image, const QString &path, const std::function<bool()> &abandon = {});

// The bitmap as the file's bytes in the format its extension names; empty when the
// encoder fails. Throws PictureError for another extension.
QByteArray encode(const QImage &image, const QString &path);

// Writes the bytes as the file, whole or not at all, under the same rules as save().
void writeFile(const QByteArray &bytes, const QString &path, const std::function<bool()> &abandon = {});

} // namespace PictureFile
