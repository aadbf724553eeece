#pragma once

#include "mail/InquiryMail.h"

#include <QDialog>

#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Ui;

// "担当者への問い合わせ": the inquiry to the support staff, sent by SMTP. The mail goes out
// on a worker thread, so the window keeps painting; the dialog keeps its fields after
// either answer, for a correction or another inquiry. Closing the dialog (also on a
// shutdown request) abandons a mail still on its way.
class MailDialog : public QDialog {
    Q_OBJECT
public:
    MailDialog(QWidget *parent, Ui &ui, InquiryMail::Account account);
    ~MailDialog() override;

    bool sending() const { return m_worker != nullptr; }

    void done(int result) override;

private:
    struct Sending;

    void send();
    void sent();

    Ui &m_ui;
    InquiryMail::Account m_account;
    QLineEdit *m_inquirer;
    QLineEdit *m_name;
    QLineEdit *m_from;
    QLineEdit *m_tel;
    QLineEdit *m_subject;
    QPlainTextEdit *m_text;
    QPushButton *m_send;
    QThread *m_worker = nullptr;
    std::shared_ptr<Sending> m_sending; // shared with the worker, which may outlive the dialog
};
