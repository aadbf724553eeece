#pragma once

#include "Errors.h"

#include <QImage>
#include <QString>

namespace PictureFile {

// Writes the bitmap in the format its extension names (.png, .jpg, .bmp, in any case).
// Throws PictureError for another extension or a failed write; no partial file is left.
void save(const QImage &image, const QString &path);

} // namespace PictureFile
