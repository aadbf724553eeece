#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The inquiry to the support staff: its settings, its text and its sending by SMTP.
namespace InquiryMail {

// The values supplied with the program, read from harunire-mail.ini in the working folder
// ([smtp] host, port, address, password, and optionally connect_timeout and timeout in
// seconds), with built-in defaults for what it lacks.
struct Account {
    QString host = QStringLiteral("smtp.harunire.jp");
    int port = 587;
    QString address = QStringLiteral("support@harunire.jp"); // recipient and user name
    QString password;
    // Nothing hangs: at most this long to connect (greeting included), and in all.
    int connectSeconds = 10;
    int totalSeconds = 30;
};
Account readAccount(const QString &iniPath);

// What the person typed.
struct Inquiry {
    QString inquirer;
    QString name;
    QString from;
    QString tel;
    QString subject;
    QString text;
};

// The body: the inquirer, the name, the telephone number and the text, CR LF between.
QString body(const Inquiry &inquiry);

// The whole message: headers (Date, From, To, Subject as ISO-2022-JP encoded words,
// Message-ID, MIME-Version, text/plain in ISO-2022-JP, base64) and the encoded body.
QByteArray message(const Account &account, const Inquiry &inquiry, const QDateTime &now);

// True when the address can stand in a mail header as it is: printable ASCII, no blanks
// or angle brackets, one "@" with text on both sides.
bool plainAddress(const QString &address);

// Sends over SMTP on the account's port (STARTTLS when the server offers it, login as the
// support address), within the account's time-outs. True when the server took it.
bool send(const Account &account, const Inquiry &inquiry);

} // namespace InquiryMail
