#pragma once

#include "data/DatabaseLocation.h"

#include <QDialog>

class Database;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// "ログイン": the worker's user name and password for the case database on the office's
// server. A login that fails says why in the dialog, which stays open; a successful one
// leaves the data module connected with that login. The password is never stored, shown or
// logged; the data module keeps it in memory for reconnecting while the window lives.
// "パスワード変更" asks for the new password twice and changes it at the login.
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    LoginDialog(QWidget *parent, Database &db, const DatabaseLocation &location);

private:
    void logIn();
    void showFailure(const QString &message);

    Database &m_db;
    DatabaseLocation m_location;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QPushButton *m_changePassword;
    QWidget *m_newPasswords;
    QLineEdit *m_newPassword;
    QLineEdit *m_newPasswordAgain;
    QLabel *m_failure;
};
