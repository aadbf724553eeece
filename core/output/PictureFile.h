#pragma once

#include <QImage>
#include <QString>

#include <stdexcept>

// A picture that could not be written; the message names the file and the reason.
class PictureError : public std::runtime_error {
public:
    explicit PictureError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

namespace PictureFile {

// Writes the bitmap in the format its extension names (.png, .jpg, .bmp, in any case).
// Throws PictureError for another extension or a failed write; no partial file is left.
void save(const QImage &image, const QString &path);

} // namespace PictureFile
