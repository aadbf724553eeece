#include "output/PictureFile.h"

#include <QFile>
#include <QFileInfo>

namespace PictureFile {

void save(const QImage &image, const QString &path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    const char *format = nullptr;
    if (extension == QLatin1String("png"))
        format = "PNG";
    else if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        format = "JPG";
    else if (extension == QLatin1String("bmp"))
        format = "BMP";
    if (!format)
        throw PictureError(QStringLiteral("画像の形式が分かりません（.png .jpg .bmp）: %1").arg(path));
    // JPEG and BMP have no alpha; the canvas is opaque anyway.
    const QImage opaque = image.convertToFormat(QImage::Format_RGB32);
    if (!opaque.save(path, format, format == QByteArrayView("JPG") ? 95 : -1)) {
        QFile::remove(path);
        throw PictureError(QStringLiteral("画像を保存できません: %1").arg(path));
    }
}

} // namespace PictureFile
