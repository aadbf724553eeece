#include "output/PictureFile.h"

#include <QFileInfo>
#include <QSaveFile>

namespace PictureFile {

namespace {

const char *formatOf(const QString &path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("png"))
        return "PNG";
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        return "JPG";
    if (extension == QLatin1String("bmp"))
        return "BMP";
    return nullptr;
}

} // namespace

void checkFormat(const QString &path)
{
    if (!formatOf(path))
        throw PictureError(QStringLiteral("画像の形式が分かりません（.png .jpg .bmp）: %1").arg(path));
}

void save(const QImage &image, const QString &path, const std::function<bool()> &abandon)
{
    checkFormat(path);
    const char *format = formatOf(path);
    // JPEG and BMP have no alpha; the canvas is opaque anyway.
    const QImage opaque = image.convertToFormat(QImage::Format_RGB32);
    // Written beside the target and renamed over it when complete: an interrupted or
    // failed save leaves the earlier file, or none, never a part of a picture.
    QSaveFile file(path);
    const bool written =
        file.open(QIODevice::WriteOnly) && opaque.save(&file, format, format == QByteArrayView("JPG") ? 95 : -1);
    if (!written || (abandon && abandon()) || !file.commit()) {
        file.cancelWriting();
        if (abandon && abandon())
            throw PictureError(QStringLiteral("画像の保存を中断しました: %1").arg(path));
        throw PictureError(QStringLiteral("画像を保存できません: %1").arg(path));
    }
}

} // namespace PictureFile
