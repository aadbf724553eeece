#include "Encoding.h"
#include "MailDialog.h"
#include "WindowHarness.h"
#include "mail/InquiryMail.h"
#include "system/ShutdownSignals.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>

#include <csignal>

namespace {

const QString Support = "support@harunire.test";
const QString Password = "0123456789abcdef";

// A real SMTP server on 127.0.0.1 (Python's aiosmtpd) that requires AUTH and writes every
// mail it receives, parsed by Python's own MIME parser, as JSON into its own folder under
// `folder`, and every AUTH it is sent into auth.log there; or, silent, a socket that takes
// connections and never answers.
class SmtpServer {
public:
    enum class Kind {
        StartTls,   // STARTTLS with a certificate made for the test (cert.pem)
        Implicit,   // TLS from the first byte, the same kind of certificate
        Plain,      // no TLS at all, AUTH offered in clear
        StallsQuit, // STARTTLS, and never answers QUIT
        Silent,
    };
    SmtpServer(const QString &folder, Kind kind = Kind::StartTls)
        : m_folder(folder + "/smtp-" + QString::number(++s_count))
    {
        QDir().mkpath(m_folder);
        const QString script = QStringLiteral(HARUNIRE_SOURCE_DIR "/tests/support/smtp_server.py");
        QStringList arguments{script};
        if (kind == Kind::Silent)
            arguments << "--silent";
        else
            arguments << "--tls"
                      << (kind == Kind::Implicit ? "implicit"
                          : kind == Kind::Plain  ? "none"
                                                 : "starttls")
                      << Support << Password << m_folder;
        if (kind == Kind::StallsQuit)
            arguments.insert(1, "--stall-quit");
        m_process.start("/usr/bin/python3", arguments);
        // The line may arrive in pieces.
        while (!m_process.canReadLine() && m_process.waitForReadyRead(20000)) {
        }
        const QByteArray ready = m_process.readLine().trimmed();
        if (!ready.startsWith("READY "))
            qFatal("the SMTP server did not start (%s): %s", ready.constData(),
                   m_process.readAllStandardError().constData());
        port = quint16(ready.mid(6).toUInt());
    }
    ~SmtpServer()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }
    // The n-th mail received (from 1), as the server parsed it.
    QJsonObject mail(int n)
    {
        QFile file(QStringLiteral("%1/mail-%2.json").arg(m_folder).arg(n));
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    }
    // Every AUTH command the server was sent, one line each.
    QString auths()
    {
        QFile file(m_folder + "/auth.log");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // Empty for a server without TLS.
    QString certificate() const { return QFile::exists(m_folder + "/cert.pem") ? m_folder + "/cert.pem" : QString(); }
    quint16 port = 0;

private:
    static inline int s_count = 0;
    QString m_folder;
    QProcess m_process;
};

struct Window : WindowHarness {
    Window() { show(); }
    // The account of harunire-mail.ini: the server's port, its certificate as the private
    // authority unless `more` names its own, and `more` lines such as "tls=none".
    void writeMailIni(const SmtpServer &server, const QString &password, const QString &more = {})
    {
        QFile ini(t.folder() + "/harunire-mail.ini");
        ini.open(QIODevice::WriteOnly);
        const QString authority = more.contains("ca_file=") ? QString() : "ca_file=" + server.certificate() + "\n";
        ini.write(QStringLiteral("[smtp]\nhost=127.0.0.1\nport=%1\naddress=%2\npassword=%3\n%4%5")
                      .arg(server.port)
                      .arg(Support, password, authority, more)
                      .toUtf8());
    }
    // Opens the mail dialog from the settings panel; `work` runs while it is open.
    void withMailDialog(const std::function<void(QDialog &)> &work)
    {
        click("Image14");
        ui.modal = work;
        click("MaleSend_B");
    }
};

void type(QDialog &dialog, const char *name, const QString &text)
{
    if (auto *edit = dialog.findChild<QLineEdit *>(name))
        edit->setText(text);
    else
        dialog.findChild<QPlainTextEdit *>(name)->setPlainText(text);
}

// Presses 送信 and waits for the answer (the mail goes out on a worker thread).
void sendAndWait(QDialog &dialog, ScriptedUi &ui, int seconds = 20)
{
    const qsizetype before = ui.informations.size();
    QTest::mouseClick(dialog.findChild<QAbstractButton *>("BtnB1"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(ui.informations.size() > before, seconds * 1000);
}

// The three fields a mail needs.
void fillRequired(QDialog &dialog, const QString &from)
{
    type(dialog, "C_Nme", "山田福祉事務所");
    type(dialog, "T_Name", "山田太郎");
    type(dialog, "M_From_Adder", from);
}

// Sends one inquiry through the dialog and returns what it said.
QString sendThroughDialog(Window &w, const QString &from = "yamada@example.jp")
{
    w.withMailDialog([&](QDialog &dialog) {
        fillRequired(dialog, from);
        sendAndWait(dialog, w.ui);
    });
    return w.ui.informations.value(w.ui.informations.size() - 1);
}

const QString Failed = "メール送信中にエラーが発生しました。\n送信者様のメールアドレスをご確認ください。";
const QString Sent = "メール送信完了しました";

} // namespace

class TestSettingsMail : public QObject {
    Q_OBJECT
private slots:
    void settingsPanelStoresAtOnce();
    void inquiryArrivesAsTheServerReadsIt();
    void textArrivesAsTyped_data();
    void textArrivesAsTyped();
    void passwordGoesOnlyOverVerifiedTls();
    void refusalsAndSilenceGiveTheErrorAndKeepTheFields();
    void serverThatNeverAnswersQuitHoldsNothing();
    void closingAbandonsTheSending_data();
    void closingAbandonsTheSending();
};

void TestSettingsMail::settingsPanelStoresAtOnce()
{
    Window w;
    w.t.db().execute("DELETE FROM SYSTEM_DATA WHERE SEL IN (1002, 1003)");
    w.click("Image14");
    QVERIFY(w.find<QWidget>("Settei_PNL")->isVisible());
    QCOMPARE(w.find<QLineEdit>("CB_W")->text(), QString("300"));
    QCOMPARE(w.find<QLineEdit>("ECB_H")->text(), QString("400"));
    QCOMPARE(w.find<QLineEdit>("Mail_Addr")->text(), QString("support@harunire.jp"));
    QCOMPARE(w.find<QLabel>("Label67")->text(), QString("Ver 1.00"));
    QVERIFY(!w.find<QAbstractButton>("Rectangle98")->isEnabled());

    // Sizes are stored on leaving a field, and only whole numbers other than 0.
    const auto typeAndLeave = [&](const char *name, const QString &text) {
        w.find<QLineEdit>(name)->setText(text);
        QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w.find<QLineEdit>(name), &left);
    };
    typeAndLeave("CB_W", "0");
    QCOMPARE(w.t.db().selectFirst("SELECT SUB1 FROM SYSTEM_DATA WHERE SEL = 1002")->integer("SUB1"), 300);
    typeAndLeave("CB_W", "450");
    QCOMPARE(w.t.db().selectFirst("SELECT SUB1 FROM SYSTEM_DATA WHERE SEL = 1002")->integer("SUB1"), 450);

    // PING: Png for the next save.
    w.click("Image_Sel2");
    QCOMPARE(w.window.state().imageExt, QString("Png"));
    QCOMPARE(w.t.db().selectFirst("SELECT SEL1 FROM SYSTEM_DATA WHERE SEL = 1001")->integer("SEL1"), 1);

    // Adding needs a category; the new item is offered by the agency rows at once.
    w.find<QLineEdit>("KOUMOKU")->setText("地域包括支援センター");
    w.click("ReBtn35");
    QCOMPARE(w.ui.informations, QStringList{"カテゴリーを選択してください。"});
    auto *categories = w.find<QListWidget>("Category_list");
    QTest::mouseClick(categories->viewport(), Qt::LeftButton, {},
                      categories->visualItemRect(categories->item(0)).center());
    w.find<QLineEdit>("KOUMOKU")->setText("地域包括支援センター");
    w.click("ReBtn35");
    auto *items = w.find<QListWidget>("Koumoku_List");
    QVERIFY(items->item(items->count() - 1)->text().endsWith("地域包括支援センター"));
    QVERIFY(w.find<QComboBox>("KIKAN_01")->findText("地域包括支援センター") >= 0);

    // Removing asks first; Cancel keeps it.
    QTest::mouseClick(items->viewport(), Qt::LeftButton, {},
                      items->visualItemRect(items->item(items->count() - 1)).center());
    w.ui.answers = {false, true};
    w.click("ReBtnR1");
    QVERIFY(w.ui.confirmations.last().endsWith("地域包括支援センターを削除します、よろしいですか。"));
    QVERIFY(items->item(items->count() - 1)->text().endsWith("地域包括支援センター"));
    QTest::mouseClick(items->viewport(), Qt::LeftButton, {},
                      items->visualItemRect(items->item(items->count() - 1)).center());
    w.click("ReBtnR1");
    QVERIFY(!items->item(items->count() - 1)->text().endsWith("地域包括支援センター"));

    // The manual opens only when it is there.
    w.click("Rectangle44");
    QVERIFY(w.ui.openedDocuments.isEmpty());
    QFile(w.t.folder() + "/ハルニレ取扱説明書.pdf").open(QIODevice::WriteOnly);
    w.click("Rectangle44");
    QCOMPARE(w.ui.openedDocuments, QStringList{QDir::current().filePath("ハルニレ取扱説明書.pdf")});
    w.click("Image20");
    QVERIFY(!w.find<QWidget>("Settei_PNL")->isVisible());
}

void TestSettingsMail::inquiryArrivesAsTheServerReadsIt()
{
    Window w;
    SmtpServer server(w.t.folder());
    w.writeMailIni(server, Password); // STARTTLS by default, verified against the test's authority
    w.withMailDialog([&](QDialog &dialog) {
        QCOMPARE(dialog.windowTitle(), QString("Form2"));
        // The three checks, in order.
        sendAndWait(dialog, w.ui, 1);
        type(dialog, "C_Nme", "山田福祉事務所");
        sendAndWait(dialog, w.ui, 1);
        type(dialog, "T_Name", "山田太郎");
        sendAndWait(dialog, w.ui, 1);
        QCOMPARE(w.ui.informations, (QStringList{"問い合わせ者を入力してください。", "お名前を入力してください。",
                                                 "Emailを入力してください。"}));
        type(dialog, "M_From_Adder", "yamada@example.jp");
        type(dialog, "M_Hyoudai", "ジェノグラムの印刷について");
        type(dialog, "S_Memo", "よろしくお願いします。");
        sendAndWait(dialog, w.ui);
        QCOMPARE(w.ui.informations.last(), QString("メール送信完了しました"));
        QCOMPARE(dialog.findChild<QLineEdit *>("C_Nme")->text(), QString("山田福祉事務所"));
    });

    const QJsonObject mail = server.mail(1);
    QCOMPARE(mail["mail_from"].toString(), QString("yamada@example.jp"));
    QCOMPARE(mail["rcpt_tos"].toArray().first().toString(), Support);
    QCOMPARE(mail["from"].toString(), QString("yamada@example.jp"));
    QCOMPARE(mail["to"].toString(), Support);
    QCOMPARE(mail["subject"].toString(), QString("ジェノグラムの印刷について"));
    QCOMPARE(mail["content_type"].toString(), QString("text/plain"));
    QCOMPARE(mail["charset"].toString(), QString("iso-2022-jp"));
    QCOMPARE(mail["transfer_encoding"].toString(), QString("base64"));
    QCOMPARE(mail["mime_version"].toString(), QString("1.0"));
    QVERIFY(mail["has_date"].toBool() && mail["has_message_id"].toBool());
    QCOMPARE(
        mail["body"].toString().remove('\r').split('\n'),
        (QStringList{"問い合わせ者：山田福祉事務所", "お名前：山田太郎", "Tel：", "本文：", "よろしくお願いします。"}));
    QCOMPARE(server.auths(), QString("AUTH PLAIN tls=True\n"));
}

void TestSettingsMail::textArrivesAsTyped_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("charset");
    QTest::newRow("look-alikes from Linux and macOS input methods") << "10時〜12時の件"
                                                                    << "−5℃ ‖ ¢ £ ¬ —ここまで— ～全角～"
                                                                    << "iso-2022-jp";
    QTest::newRow("髙 in the text") << "お願い"
                                    << "髙橋です"
                                    << "utf-8";
    QTest::newRow("① in the subject") << "質問①"
                                      << "よろしく"
                                      << "utf-8";
    QTest::newRow("㈱ in the text") << "お願い"
                                    << "㈱ハルニレ"
                                    << "utf-8";
    QTest::newRow("emoji in a long subject") << "ジェノグラムの印刷について😀と𠮷野の件"
                                             << "本文"
                                             << "utf-8";
    QTest::newRow("half-width katakana") << "ｶﾅ"
                                         << "ﾃｽﾄ"
                                         << "utf-8";
}

// What was typed arrives as typed, read by Python's own codecs: ISO-2022-JP when it can
// carry every character (the look-alikes compared after its table, as Python reads 〜 back
// as U+301C and — as ―), UTF-8 otherwise, never "?".
void TestSettingsMail::textArrivesAsTyped()
{
    QFETCH(QString, subject);
    QFETCH(QString, text);
    QFETCH(QString, charset);
    QTemporaryDir folder;
    SmtpServer server(folder.path());
    InquiryMail::Account account;
    account.host = "127.0.0.1";
    account.port = server.port;
    account.address = Support;
    account.password = Password;
    account.caFile = server.certificate();
    const InquiryMail::Inquiry inquiry{"山田福祉事務所", "山田太郎", "yamada@example.jp", "", subject, text};
    QCOMPARE(int(InquiryMail::send(account, inquiry).outcome), int(InquiryMail::Outcome::Sent));

    const QJsonObject mail = server.mail(1);
    QCOMPARE(mail["charset"].toString(), charset);
    QCOMPARE(mail["transfer_encoding"].toString(), QString("base64"));
    const auto same = [](const QString &text) { return Encoding::substitute(text, "ISO-2022-JP"); };
    QCOMPARE(same(mail["subject"].toString()), same(subject));
    QCOMPARE(same(mail["body"].toString().remove('\r').section('\n', 4)), same(text));
}

// The password never goes in clear: a server without STARTTLS is left before AUTH, and a
// certificate that does not verify ends it too, each with its own message and the
// reason on the second line.
void TestSettingsMail::passwordGoesOnlyOverVerifiedTls()
{
    Window w;
    SmtpServer plain(w.t.folder(), SmtpServer::Kind::Plain);
    w.writeMailIni(plain, Password);
    QCOMPARE(sendThroughDialog(w),
             QString("メールサーバーと暗号化した接続ができないため、送信しませんでした。\nSTARTTLS not supported."));
    QCOMPARE(plain.auths(), QString());
    QVERIFY(plain.mail(1).isEmpty());
    // TLS from the first byte against it fails as well.
    w.writeMailIni(plain, Password, "tls=implicit\n");
    QVERIFY(sendThroughDialog(w).startsWith("メールサーバーと暗号化した接続ができないため、送信しませんでした。\n"));
    QCOMPARE(plain.auths(), QString());

    // A certificate that the system's authorities do not vouch for.
    SmtpServer selfSigned(w.t.folder());
    w.writeMailIni(selfSigned, Password, "ca_file=\n");
    QCOMPARE(sendThroughDialog(w), QString("メールサーバーの証明書を確認できないため、送信しませんでした。\n"
                                           "SSL certificate problem: self-signed certificate"));
    QCOMPARE(selfSigned.auths(), QString());

    // TLS from the first byte (port 465) with the private authority.
    SmtpServer implicit(w.t.folder(), SmtpServer::Kind::Implicit);
    w.writeMailIni(implicit, Password, "tls=implicit\n");
    QCOMPARE(sendThroughDialog(w), Sent);
    QCOMPARE(implicit.mail(1)["mail_from"].toString(), QString("yamada@example.jp"));

    // Only when the account says so, in clear.
    w.writeMailIni(plain, Password, "tls=none\n");
    QCOMPARE(sendThroughDialog(w), Sent);
    QCOMPARE(plain.auths(), QString("AUTH PLAIN tls=False\n"));
    QCOMPARE(plain.mail(1)["mail_from"].toString(), QString("yamada@example.jp"));
}

void TestSettingsMail::refusalsAndSilenceGiveTheErrorAndKeepTheFields()
{
    Window w;
    SmtpServer server(w.t.folder());
    SmtpServer silent(w.t.folder(), SmtpServer::Kind::Silent);
    w.writeMailIni(server, Password);
    w.withMailDialog([&](QDialog &dialog) {
        fillRequired(dialog, "refused@example.jp");
        sendAndWait(dialog, w.ui);
        QCOMPARE(w.ui.informations.last(), Failed);
        QCOMPARE(dialog.findChild<QLineEdit *>("M_From_Adder")->text(), QString("refused@example.jp"));
        // An address that would break out of the mail's header is never sent.
        type(dialog, "M_From_Adder", "a@example.jp>\r\nBcc: <x@example.jp");
        sendAndWait(dialog, w.ui);
        QCOMPARE(w.ui.informations.last(), Failed);
    });
    QVERIFY(server.mail(1).isEmpty());

    // A refused login is the account's fault, not the sender's: the server's reply below.
    w.writeMailIni(server, "wrong password");
    QCOMPARE(sendThroughDialog(w), QString("メールサーバーへのログインが拒否されたため、送信できませんでした。\n"
                                           "535 5.7.8 Authentication credentials invalid"));

    // A server that never answers: the error within the connect time-out.
    w.writeMailIni(silent, Password, "connect_timeout=2\n");
    w.withMailDialog([&](QDialog &dialog) {
        fillRequired(dialog, "yamada@example.jp");
        QElapsedTimer clock;
        clock.start();
        sendAndWait(dialog, w.ui, 15);
        QCOMPARE(w.ui.informations.last(), Failed);
        QVERIFY(clock.elapsed() < 10000);
    });
    QVERIFY(server.mail(1).isEmpty());
}

// A server that takes the mail but never answers QUIT: the success is reported within the
// total time-out, not after libcurl's two minutes for the reply.
void TestSettingsMail::serverThatNeverAnswersQuitHoldsNothing()
{
    Window w;
    SmtpServer server(w.t.folder(), SmtpServer::Kind::StallsQuit);
    w.writeMailIni(server, Password, "timeout=3\n");
    w.withMailDialog([&](QDialog &dialog) {
        fillRequired(dialog, "yamada@example.jp");
        sendAndWait(dialog, w.ui, 15);
        QCOMPARE(w.ui.informations.last(), Sent);
    });
    QCOMPARE(server.mail(1)["mail_from"].toString(), QString("yamada@example.jp"));
}

void TestSettingsMail::closingAbandonsTheSending_data()
{
    QTest::addColumn<bool>("shutdown");
    QTest::newRow("close box") << false;
    QTest::newRow("shutdown signal") << true;
}

// Closing the dialog while a silent server holds the mail, or a request to end the
// program (whose handler closes every window), abandons the sending at once: nothing
// waits for the server's time-outs, and nothing is said afterwards.
void TestSettingsMail::closingAbandonsTheSending()
{
    QFETCH(bool, shutdown);
    Window w;
    SmtpServer silent(w.t.folder(), SmtpServer::Kind::Silent);
    w.writeMailIni(silent, Password);
    ShutdownSignals requests;
    // As the application does on SIGTERM.
    QObject::connect(&requests, &ShutdownSignals::shutdownRequested, [] { QApplication::closeAllWindows(); });
    QElapsedTimer clock;
    w.withMailDialog([&](QDialog &dialog) {
        fillRequired(dialog, "yamada@example.jp");
        QTest::mouseClick(dialog.findChild<QAbstractButton *>("BtnB1"), Qt::LeftButton);
        auto *mail = qobject_cast<MailDialog *>(&dialog);
        QVERIFY(mail && mail->sending());
        QTest::qWait(500); // connected, waiting for the greeting
        clock.start();
        if (shutdown)
            ::raise(SIGTERM);
        else
            dialog.close();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 5000);
    });
    // The dialog is gone: its sending ended well inside the 10 s connect time-out.
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QTest::qWait(200);
    QVERIFY(w.ui.informations.isEmpty());
}

QTEST_MAIN(TestSettingsMail)
#include "tst_settings_mail.moc"
