#include "WindowHarness.h"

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

namespace {

const QString Support = "support@harunire.test";
const QString Password = "0123456789abcdef";

// A real SMTP server on 127.0.0.1 (Python's aiosmtpd) that requires AUTH and writes every
// mail it receives, parsed by Python's own MIME parser, as JSON into `folder`; or, silent,
// a socket that takes connections and never answers.
class SmtpServer {
public:
    SmtpServer(const QString &folder, bool silent = false) : m_folder(folder)
    {
        const QString script = QStringLiteral(HARUNIRE_SOURCE_DIR "/tests/support/smtp_server.py");
        m_process.start("/usr/bin/python3",
                        silent ? QStringList{script, "--silent"} : QStringList{script, Support, Password, folder});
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
    quint16 port = 0;

private:
    QString m_folder;
    QProcess m_process;
};

struct Window : WindowHarness {
    Window() { show(); }
    void writeMailIni(quint16 port, const QString &password, int connectSeconds = 10)
    {
        QFile ini(t.folder() + "/harunire-mail.ini");
        ini.open(QIODevice::WriteOnly);
        ini.write(QStringLiteral("[smtp]\nhost=127.0.0.1\nport=%1\naddress=%2\npassword=%3\nconnect_timeout=%4\n")
                      .arg(port)
                      .arg(Support, password)
                      .arg(connectSeconds)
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

const QString Failed = "メール送信中にエラーが発生しました。\n送信者様のメールアドレスをご確認ください。";

} // namespace

class TestSettingsMail : public QObject {
    Q_OBJECT
private slots:
    void settingsPanelStoresAtOnce();
    void inquiryArrivesAsTheServerReadsIt();
    void refusalsAndSilenceGiveTheErrorAndKeepTheFields();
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
    w.writeMailIni(server.port, Password);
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
}

void TestSettingsMail::refusalsAndSilenceGiveTheErrorAndKeepTheFields()
{
    Window w;
    SmtpServer server(w.t.folder());
    SmtpServer silent(w.t.folder() + "/none", true);
    w.writeMailIni(server.port, Password);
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

    w.writeMailIni(server.port, "wrong password");
    w.withMailDialog([&](QDialog &dialog) {
        fillRequired(dialog, "yamada@example.jp");
        sendAndWait(dialog, w.ui);
        QCOMPARE(w.ui.informations.last(), Failed);
        QVERIFY(!w.ui.informations.last().contains("wrong password"));
    });

    // A server that never answers: the error within the connect time-out.
    w.writeMailIni(silent.port, Password, 2);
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

QTEST_MAIN(TestSettingsMail)
#include "tst_settings_mail.moc"
