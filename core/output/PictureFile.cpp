#include "output/PictureFile.h"

#include "output/GifEncoder.h"

#include <QBuffer>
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
    if (extension == QLatin1String("gif"))
        return "GIF";
    return nullptr;
}

QByteArray encodeAs(const QImage &image, const char *format)
{
    if (format == QByteArrayView("GIF"))
        return GifEncoder::encode(image);
    // JPEG and BMP have no alpha; the canvas is opaque anyway.
    const QImage opaque = image.convertToFormat(QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!opaque.save(&buffer, format, format == QByteArrayView("JPG") ? 95 : -1))
        return {};
    return bytes;
}

} // namespace

void checkFormat(const QString &path)
{
    if (!formatOf(path))
        throw PictureError(QStringLiteral("画像の形式が分かりません（.png .jpg .bmp .gif）: %1").arg(path));
}

QByteArray encode(const QImage &image, const QString &path)
{
    checkFormat(path);
    return encodeAs(image, formatOf(path));
}

void save(const QImage &image, const QString &path, const std::function<bool()> &abandon)
{
    writeFile(encode(image, path), path, abandon);
}

void writeFile(const QByteArray &bytes, const QString &path, const std::function<bool()> &abandon)
{
    // Written beside the target and renamed over it when complete: an interrupted or
    // failed save leaves the earlier file, or none, never a part of one.
    QSaveFile file(path);
    // Pictures and reports of a case are their owner's alone, like the case database.
    const bool written = !bytes.isEmpty() && file.open(QIODevice::WriteOnly) &&
                         file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                         file.write(bytes) == bytes.size();
    if (!written || (abandon && abandon()) || !file.commit()) {
        file.cancelWriting();
        if (abandon && abandon())
            throw PictureError(QStringLiteral("保存を中断しました: %1").arg(path));
        throw PictureError(QStringLiteral("保存できません: %1").arg(path));
    }
}

} // namespace PictureFile
