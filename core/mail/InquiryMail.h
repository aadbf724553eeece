#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <atomic>

// The inquiry to the support staff: its settings, its text and its sending by SMTP.
namespace InquiryMail {

// How the connection is protected. The password and the inquiry never go in clear unless
// the account says `none`.
enum class Security {
    StartTls, // STARTTLS on the submission port, required (the default)
    Implicit, // TLS from the first byte (port 465)
    None,     // plain SMTP: the password readable by anyone on the way
};

// The values supplied with the program, read from harunire-mail.ini in the working folder
// ([smtp] host, port, address, password, and optionally tls = starttls | implicit | none,
// ca_file, connect_timeout and timeout in seconds), with built-in defaults for what it
// lacks.
struct Account {
    QString host = QStringLiteral("smtp.harunire.jp");
    int port = 587;                                          // 465 when tls = implicit names no port
    QString address = QStringLiteral("support@harunire.jp"); // recipient and user name
    QString password;
    // Nothing hangs: at most this long to connect (greeting included), and in all.
    int connectSeconds = 10;
    int totalSeconds = 30;
    Security security = Security::StartTls;
    // A private certificate authority (PEM) to check the server's certificate against
    // instead of the system's; relative to the ini file's folder.
    QString caFile;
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

// The whole message: headers (Date, From, To, Subject as encoded words, Message-ID,
// MIME-Version, text/plain, base64) and the encoded body; in ISO-2022-JP, or in UTF-8
// when the subject or the body holds a character that ISO-2022-JP cannot carry (髙, ①,
// emoji), so nothing typed is lost.
QByteArray message(const Account &account, const Inquiry &inquiry, const QDateTime &now);

// True when the address can stand in a mail header as it is: printable ASCII, no blanks
// or angle brackets, one "@" with text on both sides.
bool plainAddress(const QString &address);

// True when ISO-2022-JP, as mail programs read it (ASCII and JIS X 0208), carries the
// text: every character of it, after the set's look-alike table.
bool fitsIso2022Jp(const QString &text);

// How a sending ended.
enum class Outcome {
    Sent,
    Cancelled,          // abandoned on request
    SenderRefused,      // the typed address was refused (or could not stand in a header)
    NoSecureConnection, // no TLS could be set up: not offered, or the handshake failed
    CertificateRefused, // the server's certificate did not verify
    LoginRefused,       // the server refused the account's login
    Failed,             // anything else: no connection, time-out, a refused recipient
};
struct Result {
    Outcome outcome = Outcome::Failed;
    // The server's last reply, or for TLS failures what the TLS layer said; never
    // anything the program sent.
    QString reply;
};

// Sends over SMTP on the account's port with the account's transport security (the
// certificate verified, for the host name), login as the support address. Every wait,
// the closing QUIT included, ends within the account's time-outs; a set `cancel` ends
// it within about a second.
Result send(const Account &account, const Inquiry &inquiry, const std::atomic<bool> *cancel = nullptr);

} // namespace InquiryMail
