#include "mail/InquiryMail.h"

#include "Encoding.h"

#include <QSettings>
#include <QUuid>

#include <curl/curl.h>

#include <cstring>
#include <memory>

namespace InquiryMail {

namespace {

// ISO-2022-JP; every conversion ends back in ASCII, so a piece stands on its own.
QByteArray toJis(const QString &text) { return Encoding::encode(text, "ISO-2022-JP").value_or(QByteArray()); }

// The subject as RFC 2047 encoded words, short enough for one header line each.
QByteArray encodedSubject(const QString &subject)
{
    QByteArrayList words;
    for (qsizetype at = 0; at < subject.size(); at += 10) {
        qsizetype length = 10;
        // Never split a surrogate pair.
        if (at + length < subject.size() && subject.at(at + length - 1).isHighSurrogate())
            --length;
        words << "=?ISO-2022-JP?B?" + toJis(subject.mid(at, length)).toBase64() + "?=";
        at -= 10 - length;
    }
    return words.join("\r\n ");
}

QByteArray wrapped(const QByteArray &base64)
{
    QByteArray lines;
    for (qsizetype at = 0; at < base64.size(); at += 76)
        lines += base64.mid(at, 76) + "\r\n";
    return lines;
}

struct Upload {
    QByteArray bytes;
    qsizetype sent = 0;
};

size_t readMessage(char *buffer, size_t size, size_t count, void *data)
{
    auto *upload = static_cast<Upload *>(data);
    const size_t left = size_t(upload->bytes.size() - upload->sent);
    const size_t n = std::min(left, size * count);
    std::memcpy(buffer, upload->bytes.constData() + upload->sent, n);
    upload->sent += qsizetype(n);
    return n;
}

} // namespace

Account readAccount(const QString &iniPath)
{
    Account account;
    const QSettings ini(iniPath, QSettings::IniFormat);
    account.host = ini.value(QStringLiteral("smtp/host"), account.host).toString();
    account.port = ini.value(QStringLiteral("smtp/port"), account.port).toInt();
    account.address = ini.value(QStringLiteral("smtp/address"), account.address).toString();
    account.password = ini.value(QStringLiteral("smtp/password"), account.password).toString();
    account.connectSeconds = ini.value(QStringLiteral("smtp/connect_timeout"), account.connectSeconds).toInt();
    account.totalSeconds = ini.value(QStringLiteral("smtp/timeout"), account.totalSeconds).toInt();
    return account;
}

QString body(const Inquiry &inquiry)
{
    return QStringLiteral("問い合わせ者：") + inquiry.inquirer + QStringLiteral("\r\nお名前：") + inquiry.name +
           QStringLiteral("\r\nTel：") + inquiry.tel + QStringLiteral("\r\n本文：\r\n") + inquiry.text;
}

QByteArray message(const Account &account, const Inquiry &inquiry, const QDateTime &now)
{
    // Line breaks typed in the memo become CR LF, as mail wants them.
    QString text = body(inquiry);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    const QByteArray date = now.toString(Qt::RFC2822Date).toLatin1();
    const QByteArray domain = account.address.section(u'@', 1).toLatin1();
    QByteArray mail;
    mail += "Date: " + date + "\r\n";
    mail += "From: <" + inquiry.from.toLatin1() + ">\r\n";
    mail += "To: <" + account.address.toLatin1() + ">\r\n";
    mail += "Subject: " + encodedSubject(inquiry.subject) + "\r\n";
    mail += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@" + domain + ">\r\n";
    mail += "MIME-Version: 1.0\r\n";
    mail += "Content-Type: text/plain; charset=ISO-2022-JP\r\n";
    mail += "Content-Transfer-Encoding: base64\r\n";
    mail += "\r\n";
    mail += wrapped(toJis(text).toBase64());
    return mail;
}

bool plainAddress(const QString &address)
{
    for (const QChar c : address)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7F || c == u'<' || c == u'>' || c == u'"')
            return false;
    const qsizetype at = address.indexOf(u'@');
    return at > 0 && at == address.lastIndexOf(u'@') && at < address.size() - 1;
}

bool send(const Account &account, const Inquiry &inquiry)
{
    // A typed address goes into the envelope and the header as it is: anything that could
    // break out of them is refused before a connection is made.
    if (!plainAddress(inquiry.from) || !plainAddress(account.address))
        return false;
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised)
        return false;
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return false;
    Upload upload{message(account, inquiry, QDateTime::currentDateTime())};
    const QByteArray url = "smtp://" + account.host.toUtf8() + ":" + QByteArray::number(account.port);
    const QByteArray user = account.address.toUtf8();
    const QByteArray password = account.password.toUtf8();
    const QByteArray from = "<" + inquiry.from.toLatin1() + ">";
    const QByteArray to = "<" + account.address.toLatin1() + ">";
    curl_slist *recipients = curl_slist_append(nullptr, to.constData());

    curl_easy_setopt(curl.get(), CURLOPT_URL, url.constData());
    curl_easy_setopt(curl.get(), CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, password.constData());
    // The password and the inquiry are protected whenever the server can; a server without
    // TLS still gets the mail.
    curl_easy_setopt(curl.get(), CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(curl.get(), CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl.get(), CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl.get(), CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(curl.get(), CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, long(account.connectSeconds));
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, long(account.totalSeconds));
    // Sent from a worker thread: no signals for time-outs.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    const CURLcode result = curl_easy_perform(curl.get());
    curl_slist_free_all(recipients);
    return result == CURLE_OK;
}

} // namespace InquiryMail
