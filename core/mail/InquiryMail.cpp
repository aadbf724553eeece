#include "mail/InquiryMail.h"

#include "Encoding.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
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
QByteArray encodedSubject(const QString &subject, bool jis)
{
    QByteArrayList words;
    for (qsizetype at = 0; at < subject.size(); at += 10) {
        qsizetype length = 10;
        // Never split a surrogate pair.
        if (at + length < subject.size() && subject.at(at + length - 1).isHighSurrogate())
            --length;
        const QString piece = subject.mid(at, length);
        words << (jis ? "=?ISO-2022-JP?B?" + toJis(piece).toBase64() + "?="
                      : "=?UTF-8?B?" + piece.toUtf8().toBase64() + "?=");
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

// What the conversation showed: the server's last reply line before the closing QUIT, and
// the last command's verb (never its arguments, nor the lines after "AUTH", which hold
// the credentials).
struct Conversation {
    QString lastReply;
    QByteArray lastCommand;
    bool closing = false;
    QElapsedTimer clock;
    qint64 totalMs = 0;
    const std::atomic<bool> *cancel = nullptr;
};

int watch(CURL *, curl_infotype type, char *data, size_t size, void *context)
{
    auto *conversation = static_cast<Conversation *>(context);
    static const QByteArrayList verbs{"EHLO", "HELO", "STARTTLS", "AUTH", "MAIL", "RCPT", "DATA", "QUIT"};
    if (conversation->closing)
        return 0;
    const QByteArray text(data, qsizetype(size));
    if (type == CURLINFO_HEADER_IN) {
        const QString line = QString::fromUtf8(text).trimmed();
        if (!line.isEmpty())
            conversation->lastReply = line.left(200);
    } else if (type == CURLINFO_HEADER_OUT) {
        const QByteArray verb = text.left(8).trimmed().split(' ').value(0).toUpper();
        if (verbs.contains(verb))
            conversation->lastCommand = verb;
        conversation->closing = verb == "QUIT";
    }
    return 0;
}

// Called at least once a second while libcurl waits, in every state, also during the
// closing QUIT, which libcurl's own total time-out leaves out: ends the sending on request
// or once the total time is up.
int keepGoing(void *context, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *conversation = static_cast<const Conversation *>(context);
    if (conversation->cancel && conversation->cancel->load())
        return 1;
    return conversation->clock.hasExpired(conversation->totalMs) ? 1 : 0;
}

Security securityNamed(const QString &name)
{
    if (name.compare(QStringLiteral("implicit"), Qt::CaseInsensitive) == 0)
        return Security::Implicit;
    if (name.compare(QStringLiteral("none"), Qt::CaseInsensitive) == 0)
        return Security::None;
    // starttls, and anything mistyped: never less than the default.
    return Security::StartTls;
}

// ISO-2022-JP as RFC 1468 has it: ASCII, JIS X 0201 Roman and JIS X 0208, whose rows are
// 1-8 and 16-84. ICU also writes NEC's row 13 (①, ㈱), which mail programs do not read.
bool onlyJisX0208(const QByteArray &bytes)
{
    bool twoBytes = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == '\x1B') {
            const QByteArray escape = bytes.mid(i + 1, 2);
            if (escape == "$B" || escape == "$@")
                twoBytes = true;
            else if (escape == "(B" || escape == "(J")
                twoBytes = false;
            else
                return false;
            i += 2;
        } else if (twoBytes && c != '\r' && c != '\n') {
            const int row = int(uchar(c)) - 0x20;
            if (!((row >= 1 && row <= 8) || (row >= 16 && row <= 84)))
                return false;
            ++i;
        }
    }
    return true;
}

Outcome outcomeOf(CURLcode code, const Conversation &conversation)
{
    switch (code) {
    case CURLE_OK:
        return Outcome::Sent;
    case CURLE_ABORTED_BY_CALLBACK:
        return conversation.cancel && conversation.cancel->load() ? Outcome::Cancelled : Outcome::Failed;
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
        return Outcome::NoSecureConnection;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return Outcome::CertificateRefused;
    case CURLE_LOGIN_DENIED:
        return Outcome::LoginRefused;
    default:
        return conversation.lastCommand == "MAIL" ? Outcome::SenderRefused : Outcome::Failed;
    }
}

} // namespace

Account readAccount(const QString &iniPath)
{
    Account account;
    const QSettings ini(iniPath, QSettings::IniFormat);
    account.security = securityNamed(ini.value(QStringLiteral("smtp/tls")).toString());
    if (account.security == Security::Implicit)
        account.port = 465;
    account.host = ini.value(QStringLiteral("smtp/host"), account.host).toString();
    account.port = ini.value(QStringLiteral("smtp/port"), account.port).toInt();
    account.address = ini.value(QStringLiteral("smtp/address"), account.address).toString();
    account.password = ini.value(QStringLiteral("smtp/password"), account.password).toString();
    account.connectSeconds = ini.value(QStringLiteral("smtp/connect_timeout"), account.connectSeconds).toInt();
    account.totalSeconds = ini.value(QStringLiteral("smtp/timeout"), account.totalSeconds).toInt();
    const QString caFile = ini.value(QStringLiteral("smtp/ca_file")).toString();
    if (!caFile.isEmpty())
        account.caFile = QFileInfo(iniPath).absoluteDir().absoluteFilePath(caFile);
    return account;
}

QString body(const Inquiry &inquiry)
{
    return QStringLiteral("問い合わせ者：") + inquiry.inquirer + QStringLiteral("\r\nお名前：") + inquiry.name +
           QStringLiteral("\r\nTel：") + inquiry.tel + QStringLiteral("\r\n本文：\r\n") + inquiry.text;
}

bool fitsIso2022Jp(const QString &text)
{
    const auto conversion = Encoding::convert(text, "ISO-2022-JP");
    return conversion && conversion->lost.isEmpty() && onlyJisX0208(conversion->bytes);
}

QByteArray message(const Account &account, const Inquiry &inquiry, const QDateTime &now)
{
    // Line breaks typed in the memo become CR LF, as mail wants them.
    QString text = body(inquiry);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    // ISO-2022-JP, which every Japanese mail program reads, unless it would lose or change
    // something the person typed.
    const bool jis = fitsIso2022Jp(inquiry.subject) && fitsIso2022Jp(text);
    const QByteArray date = now.toString(Qt::RFC2822Date).toLatin1();
    const QByteArray domain = account.address.section(u'@', 1).toLatin1();
    QByteArray mail;
    mail += "Date: " + date + "\r\n";
    mail += "From: <" + inquiry.from.toLatin1() + ">\r\n";
    mail += "To: <" + account.address.toLatin1() + ">\r\n";
    mail += "Subject: " + encodedSubject(inquiry.subject, jis) + "\r\n";
    mail += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@" + domain + ">\r\n";
    mail += "MIME-Version: 1.0\r\n";
    mail += jis ? "Content-Type: text/plain; charset=ISO-2022-JP\r\n" : "Content-Type: text/plain; charset=UTF-8\r\n";
    mail += "Content-Transfer-Encoding: base64\r\n";
    mail += "\r\n";
    mail += wrapped((jis ? toJis(text) : text.toUtf8()).toBase64());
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

Result send(const Account &account, const Inquiry &inquiry, const std::atomic<bool> *cancel)
{
    // A typed address goes into the envelope and the header as it is: anything that could
    // break out of them is refused before a connection is made.
    if (!plainAddress(inquiry.from) || !plainAddress(account.address))
        return {Outcome::SenderRefused, {}};
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised)
        return {};
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return {};
    Upload upload{message(account, inquiry, QDateTime::currentDateTime())};
    const QByteArray scheme = account.security == Security::Implicit ? "smtps://" : "smtp://";
    const QByteArray url = scheme + account.host.toUtf8() + ":" + QByteArray::number(account.port);
    const QByteArray user = account.address.toUtf8();
    const QByteArray password = account.password.toUtf8();
    const QByteArray from = "<" + inquiry.from.toLatin1() + ">";
    const QByteArray to = "<" + account.address.toLatin1() + ">";
    const QByteArray caFile = QFile::encodeName(account.caFile);
    curl_slist *recipients = curl_slist_append(nullptr, to.constData());
    Conversation conversation;
    conversation.totalMs = qint64(account.totalSeconds) * 1000;
    conversation.cancel = cancel;
    char error[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl.get(), CURLOPT_URL, url.constData());
    curl_easy_setopt(curl.get(), CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, password.constData());
    // The password goes only inside TLS whose certificate names the host (a server that
    // offers no STARTTLS is left before AUTH), unless the account says otherwise.
    curl_easy_setopt(curl.get(), CURLOPT_USE_SSL,
                     long(account.security == Security::None ? CURLUSESSL_NONE : CURLUSESSL_ALL));
    curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(curl.get(), CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(curl.get(), CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl.get(), CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl.get(), CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(curl.get(), CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, long(account.connectSeconds));
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, long(account.totalSeconds));
    curl_easy_setopt(curl.get(), CURLOPT_SERVER_RESPONSE_TIMEOUT, long(account.totalSeconds));
    // The connection closes (QUIT) inside the sending, under the watch below, not later in
    // libcurl's clean-up, where it would wait two minutes for a server that never answers.
    curl_easy_setopt(curl.get(), CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, keepGoing);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &conversation);
    // The conversation is watched for the server's replies (not printed anywhere).
    curl_easy_setopt(curl.get(), CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_DEBUGFUNCTION, watch);
    curl_easy_setopt(curl.get(), CURLOPT_DEBUGDATA, &conversation);
    curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, error);
    // Sent from a worker thread: no signals for time-outs.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    conversation.clock.start();
    const CURLcode code = curl_easy_perform(curl.get());
    curl_slist_free_all(recipients);

    Result result{outcomeOf(code, conversation), conversation.lastReply};
    if (result.outcome == Outcome::NoSecureConnection || result.outcome == Outcome::CertificateRefused) {
        const QString said = QString::fromUtf8(error).trimmed();
        if (!said.isEmpty())
            result.reply = said;
    }
    return result;
}

} // namespace InquiryMail
