/*
 * Builds the fixed-size inquiry form at absolute positions and sends it without blocking the
 * window. send checks the required fields, copies the form into an Inquiry and starts a QThread
 * that calls InquiryMail::send, sharing a Sending record through shared_ptr. The thread's finished
 * signal brings control back to sent, which deletes the thread, restores the cursor and the
 * button, and reports the outcome. done and the destructor set the shared cancel flag; the
 * destructor waits briefly and otherwise lets the thread delete itself.
 */
#include "MailDialog.h"

#include "Controls.h"
#include "Ui.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPlainTextEdit>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

// The edits all show the same placeholder while empty.
QLineEdit *field(QWidget *parent, const char *name, int y, bool japanese)
{
    // Every edit sits at x 250 with width 420, on the same y as its caption from the table in the
    // constructor.
    auto *edit = Controls::place(new QLineEdit(parent), name, {250, y, 420, 36});
    edit->setPlaceholderText(QStringLiteral("法人名"));
    // Addresses and numbers are typed without the input method.
    edit->setAttribute(Qt::WA_InputMethodEnabled, japanese);
    return edit;
}

} // namespace

MailDialog::MailDialog(QWidget *parent, Ui &ui, InquiryMail::Account account)
    : QDialog(parent), m_ui(ui), m_account(std::move(account))
{
    using namespace Controls;
    setObjectName(QStringLiteral("TMailSend_Form"));
    setWindowTitle(QStringLiteral("Form2"));
    // The controls use absolute rectangles, so the size is fixed to keep them where the design
    // puts them.
    setFixedSize(1088, 715);
    QFont base = font();
    base.setFamily(QStringLiteral("IPAexGothic"));
    base.setPixelSize(15);
    setFont(base);

    auto *heading = label(this, "Label_Title", QStringLiteral("担当者への問い合わせ"), {60, 24, 500, 40});
    QFont large = base;
    large.setPixelSize(24);
    heading->setFont(large);
    label(this, "Label_Required", QStringLiteral("* 必須"), {900, 32, 120, 28});

    // Each caption sits at x 60 on its field's y, rows 50 apart; for example "Email *" and
    // M_From_Adder share y 200.
    const struct {
        const char *name;
        QString text;
        int y;
    } captions[] = {{"Label_C_Nme", QStringLiteral("問い合わせ者"), 100},
                    {"Label_T_Name", QStringLiteral("お名前 *"), 150},
                    {"Label_M_From_Adder", QStringLiteral("Email *"), 200},
                    {"Label_M_From_Adder2", QStringLiteral("Email 確認用"), 250},
                    {"Label_TEL_ED", QStringLiteral("電話番号"), 300},
                    {"Label_M_Hyoudai", QStringLiteral("表題 *"), 350},
                    {"Label_S_Memo", QStringLiteral("本文"), 400}};
    for (const auto &caption : captions)
        label(this, caption.name, caption.text, {60, caption.y, 180, 36});
    m_inquirer = field(this, "C_Nme", 100, true);
    m_name = field(this, "T_Name", 150, true);
    m_from = field(this, "M_From_Adder", 200, false);
    auto *note =
        label(this, "Label_Note", QStringLiteral("E-Mail のフォーマットが異常な場合送信が失敗する場合があります。"),
              {690, 196, 360, 44});
    note->setWordWrap(true);
    field(this, "M_From_Adder2", 250, false);
    m_tel = field(this, "TEL_ED", 300, false);
    m_subject = field(this, "M_Hyoudai", 350, true);
    m_text = place(new QPlainTextEdit(this), "S_Memo", {250, 400, 780, 220});
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setStyleSheet(QStringLiteral("QPlainTextEdit#S_Memo { background: white; }"));
    m_send = button(this, "BtnB1", QStringLiteral("送信"), {850, 640, 180, 48});
    m_send->setStyleSheet(QStringLiteral(
        "QPushButton#BtnB1 { background: #009dfa; color: white; border: 1px solid #2288ee; border-radius: 4px; }"
        "QPushButton#BtnB1:hover { background: #21a5ff; border: none; }"
        "QPushButton#BtnB1:disabled { background: #9ccff0; }"));
    // Without auto-default the button never becomes the default, so Enter in a field does not send
    // the mail.
    m_send->setAutoDefault(false);
    connect(m_send, &QPushButton::clicked, this, &MailDialog::send);
}

// What the worker and the dialog share: the request to stop and the answer.
struct MailDialog::Sending {
    // The dialog writes cancel while the worker reads it through a pointer, hence atomic; result
    // is written only by the worker and read in sent after the thread has ended.
    std::atomic<bool> cancel = false;
    InquiryMail::Result result;
};

MailDialog::~MailDialog()
{
    // Nothing is running: no mail was sent, or sent has already deleted the thread.
    if (!m_worker)
        return;
    // A mail still on its way is abandoned; libcurl notices within a second. Should it not
    // (a name look-up that hangs), the thread ends on its own later: it holds nothing of
    // the dialog's, and the program does not wait for it.
    m_sending->cancel = true;
    // Disconnecting first keeps finished from calling sent on a dialog being destroyed.
    m_worker->disconnect(this);
    // Waits at most 1.5 seconds for the worker to notice the flag and return.
    if (m_worker->wait(QDeadlineTimer(1500))) {
        delete m_worker;
    } else {
        // The thread deletes itself when it ends; the Sending it uses lives on through the
        // lambda's own shared_ptr.
        connect(m_worker, &QThread::finished, m_worker, &QObject::deleteLater);
    }
    // Balances the override cursor set in send, which sent would otherwise have restored.
    QApplication::restoreOverrideCursor();
}

void MailDialog::done(int result)
{
    // Only the flag is set; the thread keeps running, and if it gives up, sent receives Cancelled
    // and shows nothing.
    if (m_worker)
        m_sending->cancel = true;
    QDialog::done(result);
}

void MailDialog::send()
{
    // The checks run in form order and stop at the first empty field, so one message is shown at a
    // time.
    if (m_inquirer->text().isEmpty()) {
        m_ui.information(QStringLiteral("問い合わせ者を入力してください。"));
        return;
    }
    if (m_name->text().isEmpty()) {
        m_ui.information(QStringLiteral("お名前を入力してください。"));
        return;
    }
    if (m_from->text().isEmpty()) {
        m_ui.information(QStringLiteral("Emailを入力してください。"));
        return;
    }
    const InquiryMail::Inquiry inquiry{m_inquirer->text(), m_name->text(),    m_from->text(),
                                       m_tel->text(),      m_subject->text(), m_text->toPlainText()};
    // A fresh Sending for each send, so an earlier run's flag or result cannot carry over.
    m_sending = std::make_shared<Sending>();
    // The lambda holds copies of the account and inquiry, so the thread reads nothing from the
    // dialog's widgets.
    m_worker = QThread::create([account = m_account, inquiry, sending = m_sending] {
        sending->result = InquiryMail::send(account, inquiry, &sending->cancel);
    });
    // The dialog lives in the GUI thread, so this connection is queued and sent runs there, not on
    // the worker.
    connect(m_worker, &QThread::finished, this, &MailDialog::sent);
    m_send->setEnabled(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_worker->start();
}

void MailDialog::sent()
{
    // finished is emitted just before the thread ends; waiting makes the delete safe.
    m_worker->wait();
    delete std::exchange(m_worker, nullptr);
    QApplication::restoreOverrideCursor();
    m_send->setEnabled(true);
    // The failures the person cannot mend by the address each say what they are, with the
    // server's own words below.
    const InquiryMail::Result &result = m_sending->result;
    const auto withReply = [&](const QString &text) {
        // A server reply such as "535 authentication failed" is added on a new line below the
        // message.
        return result.reply.isEmpty() ? text : text + u'\n' + result.reply;
    };
    using InquiryMail::Outcome;
    switch (result.outcome) {
    case Outcome::Sent:
        m_ui.information(QStringLiteral("メール送信完了しました"));
        break;
    case Outcome::Cancelled: // the dialog was closed
        break;
    case Outcome::NoSecureConnection:
        m_ui.information(
            withReply(QStringLiteral("メールサーバーと暗号化した接続ができないため、送信しませんでした。")));
        break;
    case Outcome::CertificateRefused:
        m_ui.information(withReply(QStringLiteral("メールサーバーの証明書を確認できないため、送信しませんでした。")));
        break;
    case Outcome::LoginRefused:
        m_ui.information(
            withReply(QStringLiteral("メールサーバーへのログインが拒否されたため、送信できませんでした。")));
        break;
    case Outcome::SenderRefused:
    // Both outcomes ask the sender to check the address and leave out the server's reply.
    case Outcome::Failed:
        m_ui.information(
            QStringLiteral("メール送信中にエラーが発生しました。\n送信者様のメールアドレスをご確認ください。"));
        break;
    }
}
