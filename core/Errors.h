#pragma once

#include <QString>

#include <stdexcept>

// A failure that carries its own message for the person at the keyboard.
class MessageError : public std::runtime_error {
public:
    explicit MessageError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Input the person must correct; shown as a notice.
class InputError : public MessageError {
    using MessageError::MessageError;
};

// A failure of the database layer, with the engine's own message.
class DbError : public MessageError {
    using MessageError::MessageError;
};

// A picture that could not be written; the message names the file and the reason.
class PictureError : public MessageError {
    using MessageError::MessageError;
};
