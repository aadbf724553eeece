/*
 * Builds the login form: user name and password fields, a hidden pair of new-password fields that
 * the checkable "パスワード変更" button shows, and a hidden failure label. logIn checks the input, points
 * the data module at the server with that login and opens it; when changing the password, it runs
 * the change in a transaction and then reconnects with the new password. A MessageError from any
 * of these closes the database and goes to showFailure, which keeps the dialog open. Success
 * clears every password field and accepts.
 */
#include "LoginDialog.h"

#include "data/Database.h"
#include "data/OfficeServer.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

LoginDialog::LoginDialog(QWidget *parent, Database &db, const DatabaseLocation &location)
    : QDialog(parent), m_db(db), m_location(location)
{
    setObjectName(QStringLiteral("LoginDialog"));
    setWindowTitle(QStringLiteral("ログイン"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("サーバー %1 のケース記録にログインします。").arg(location.serverName())));
    auto *form = new QFormLayout;
    // The field starts with the location's proposed user; the focus step at the end of the
    // constructor moves to the password field when this is not empty.
    m_user = new QLineEdit(location.proposedUser());
    m_user->setObjectName(QStringLiteral("Login_User"));
    m_password = new QLineEdit;
    m_password->setObjectName(QStringLiteral("Login_Password"));
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("ユーザー名"), m_user);
    form->addRow(QStringLiteral("パスワード"), m_password);
    layout->addLayout(form);

    m_newPasswords = new QWidget;
    auto *newForm = new QFormLayout(m_newPasswords);
    newForm->setContentsMargins(0, 0, 0, 0);
    m_newPassword = new QLineEdit;
    m_newPassword->setObjectName(QStringLiteral("Login_NewPassword"));
    m_newPassword->setEchoMode(QLineEdit::Password);
    m_newPasswordAgain = new QLineEdit;
    m_newPasswordAgain->setObjectName(QStringLiteral("Login_NewPasswordAgain"));
    m_newPasswordAgain->setEchoMode(QLineEdit::Password);
    newForm->addRow(QStringLiteral("新しいパスワード"), m_newPassword);
    newForm->addRow(QStringLiteral("新しいパスワード（確認）"), m_newPasswordAgain);
    m_newPasswords->hide();
    layout->addWidget(m_newPasswords);

    m_failure = new QLabel;
    m_failure->setObjectName(QStringLiteral("Login_Failure"));
    m_failure->setWordWrap(true);
    m_failure->setStyleSheet(QStringLiteral("color: #b00000"));
    m_failure->hide();
    layout->addWidget(m_failure);

    auto *buttons = new QDialogButtonBox;
    auto *login = buttons->addButton(QStringLiteral("ログイン"), QDialogButtonBox::AcceptRole);
    login->setObjectName(QStringLiteral("Login_OK"));
    login->setDefault(true);
    auto *cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Login_Cancel"));
    m_changePassword = buttons->addButton(QStringLiteral("パスワード変更"), QDialogButtonBox::ActionRole);
    m_changePassword->setObjectName(QStringLiteral("Login_ChangePassword"));
    m_changePassword->setCheckable(true);
    layout->addWidget(buttons);
    connect(login, &QPushButton::clicked, this, &LoginDialog::logIn);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The toggled state drives visibility directly, so checking shows the two new-password fields
    // and unchecking hides them; their text stays, but logIn reads it only while checked.
    connect(m_changePassword, &QPushButton::toggled, m_newPasswords, &QWidget::setVisible);
    (m_user->text().isEmpty() ? m_user : m_password)->setFocus();
}

// Every failed attempt ends here: the message stays until the next one replaces it, and the
// password is cleared so each retry types it again.
void LoginDialog::showFailure(const QString &message)
{
    m_failure->setText(message);
    m_failure->show();
    m_password->clear();
    m_password->setFocus();
}

void LoginDialog::logIn()
{
    const QString user = m_user->text().trimmed();
    const QString password = m_password->text();
    // Only the user name is trimmed; the password is taken exactly as typed.
    if (user.isEmpty() || password.isEmpty()) {
        showFailure(QStringLiteral("ユーザー名とパスワードを入力してください。"));
        return;
    }
    const bool changing = m_changePassword->isChecked();
    const QString newPassword = m_newPassword->text();
    if (changing) {
        // An empty new password, or two entries that differ (e.g. "abc" and "abd"), clears both
        // new fields before any server contact.
        if (newPassword.isEmpty() || newPassword != m_newPasswordAgain->text()) {
            m_newPassword->clear();
            m_newPasswordAgain->clear();
            showFailure(
                QStringLiteral("新しいパスワードが空か、確認のための二回目と違います。もう一度入力してください。"));
            return;
        }
    }
    try {
        // Either call throwing MessageError, for a refused login or an unreachable server, lands
        // in the catch below.
        m_db.setServer(m_location, user, password, OfficeServer::workerRole());
        m_db.open();
        if (changing) {
            QString quoted = newPassword;
            // Doubling each single quote keeps the password inside the SQL string literal: it's
            // becomes it''s.
            quoted.replace(u'\'', QLatin1String("''"));
            // The statement takes no parameters; takes effect at its commit.
            m_db.inTransaction(
                [&] { m_db.execute(QStringLiteral("ALTER CURRENT USER SET PASSWORD '%1'").arg(quoted)); });
            // Once committed, the old password no longer holds, so the data module is given the
            // new one for later reconnects and reopened with it.
            m_db.setServer(m_location, user, newPassword, OfficeServer::workerRole());
            m_db.open();
        }
    } catch (const MessageError &e) {
        // No connection from a failed login or failed change is left open while the person
        // retries.
        m_db.close();
        showFailure(e.message());
        return;
    }
    // The dialog's widgets keep no password text once the login has succeeded.
    m_password->clear();
    m_newPassword->clear();
    m_newPasswordAgain->clear();
    accept();
}
