/*
 * Drives the main window against one Firebird server, shared by every test, to check logging in,
 * the ways a login fails, and losing the server during work. initTestCase creates the case
 * database, two worker logins and one user who is not a worker. Each test first writes
 * harunire.ini so that the harness folder points at this server. It then installs a modal callback
 * that answers the login dialog, and only then calls show(), which opens that dialog.
 * serverKilledDuringWork stops the shared server and starts it again before it ends.
 */
#include "FirebirdServer.h"
#include "WindowHarness.h"
#include "cases/Households.h"
#include "data/LoginError.h"
#include "data/OfficeServer.h"

#include <QLabel>
#include <QPushButton>

#include <memory>

// The window on a case database on the office's server: the login, its failures, and the
// server going away during work.
class TestServerWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void loginFailuresKeepTheDialogOpen_data();
    void loginFailuresKeepTheDialogOpen();
    void cancelledLoginClosesTheWindow();
    void passwordChangedAtLogin();
    void serverKilledDuringWork();

private:
    // Writes the folder's harunire.ini for the server (or the given one).
    void pointAtServer(WindowHarness &h, const QString &server = {});
    // The login dialog answered with each attempt in turn; the failure shown after each.
    static void scriptLogin(WindowHarness &h, const QList<QPair<QString, QString>> &attempts, QStringList *failures);
    QStringList householdNames(WindowHarness &h);

    // Started once in initTestCase and reset in cleanupTestCase, so every test talks to the same
    // server and database.
    std::unique_ptr<FirebirdServer> m_server;
};

void TestServerWindow::initTestCase()
{
    m_server = std::make_unique<FirebirdServer>();
    QVERIFY2(m_server->isRunning(), qPrintable(m_server->error()));
    const auto location = DatabaseLocation::server(m_server->serverName(), FirebirdServer::alias());
    OfficeServer::createDatabase(location, "SYSDBA", FirebirdServer::sysdbaPassword());
    Database admin;
    admin.setServer(location, "SYSDBA", FirebirdServer::sysdbaPassword());
    OfficeServer::addWorker(admin, "sato", "sato-pw");
    OfficeServer::addWorker(admin, "ito", "ito-pw");
    // This user can authenticate on the server but is never added as a worker, which gives the
    // "not a worker" row its own message.
    admin.execute("CREATE USER OUTSIDER PASSWORD 'outsider-pw' USING PLUGIN Srp");
}

void TestServerWindow::cleanupTestCase() { m_server.reset(); }

void TestServerWindow::pointAtServer(WindowHarness &h, const QString &server)
{
    QFile ini(h.t.folder() + "/harunire.ini");
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // No password is written, only the user, so the window has to ask for it through the login
    // dialog.
    ini.write(QString("[database]\nserver=%1\ndatabase=%2\nuser=sato\n")
                  .arg(server.isEmpty() ? m_server->serverName() : server, FirebirdServer::alias())
                  .toUtf8());
    // The embedded file is not what the window works on now.
    h.t.db().close();
}

void TestServerWindow::scriptLogin(WindowHarness &h, const QList<QPair<QString, QString>> &attempts,
                                   QStringList *failures)
{
    // The callback runs later, inside h.show(), after scriptLogin has returned. That is why the
    // attempts are copied into it and failures is kept as a pointer to the caller's list.
    h.ui.modal = [attempts, failures](QDialog &dialog) {
        for (const auto &[user, password] : attempts) {
            dialog.findChild<QLineEdit *>("Login_User")->setText(user);
            dialog.findChild<QLineEdit *>("Login_Password")->setText(password);
            QTest::mouseClick(dialog.findChild<QPushButton *>("Login_OK"), Qt::LeftButton);
            // An accepted dialog means the login worked, so any attempts left over are not used.
            if (dialog.result() == QDialog::Accepted)
                return;
            const QLabel *failure = dialog.findChild<QLabel *>("Login_Failure");
            *failures << failure->text();
            // The password is never shown again, nor kept in its field.
            QVERIFY(dialog.findChild<QLineEdit *>("Login_Password")->text().isEmpty());
            QVERIFY(dialog.isVisible());
        }
        // This is reached when every attempt has failed, or at once when the list is empty, as in
        // cancelledLoginClosesTheWindow.
        QTest::mouseClick(dialog.findChild<QPushButton *>("Login_Cancel"), Qt::LeftButton);
    };
}

QStringList TestServerWindow::householdNames(WindowHarness &h)
{
    QStringList names;
    for (int i = 0; i < h.households()->count(); ++i)
        names << h.households()->item(i)->text();
    return names;
}

void TestServerWindow::loginFailuresKeepTheDialogOpen_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("says");
    QTest::newRow("wrong password") << QString() << "sato"
                                    << "not-it"
                                    << "ユーザー名またはパスワードが違います";
    QTest::newRow("unknown user") << QString() << "nobody"
                                  << "not-it"
                                  << "ユーザー名またはパスワードが違います";
    QTest::newRow("not a worker") << QString() << "outsider"
                                  << "outsider-pw"
                                  << "担当者の権限がありません";
    // Nothing listens on port 1 of this host, so the connection itself fails before any login is
    // checked.
    QTest::newRow("server unreachable") << "127.0.0.1/1"
                                        << "sato"
                                        << "sato-pw"
                                        << "接続できません";
    QTest::newRow("empty password") << QString() << "sato" << QString() << "パスワードを入力してください";
}

void TestServerWindow::loginFailuresKeepTheDialogOpen()
{
    QFETCH(QString, server);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, says);
    WindowHarness h;
    pointAtServer(h, server);
    QStringList failures;
    // The failure, then (where the server is there) the right login in the same dialog.
    scriptLogin(h, {{user, password}, {"sato", "sato-pw"}}, &failures);
    h.show();
    // Exactly one modal shows that every attempt, failed or not, ran in the same dialog, with none
    // reopened.
    QCOMPARE(h.ui.modals, 1);
    QVERIFY(failures.size() >= 1);
    QVERIFY2(failures.first().contains(says), qPrintable(failures.first()));
    // The typed password must not appear in the message. An empty password is exempt because every
    // text contains the empty string.
    QVERIFY(!failures.first().contains(password) || password.isEmpty());
    if (server.isEmpty()) {
        QCOMPARE(failures.size(), 1);
        QVERIFY(h.window.isVisible());
        QVERIFY(h.ui.errors.isEmpty());
    }
}

void TestServerWindow::cancelledLoginClosesTheWindow()
{
    WindowHarness h;
    pointAtServer(h);
    QStringList failures;
    scriptLogin(h, {}, &failures);
    h.show();
    // QTRY_VERIFY polls until the window has closed instead of checking only once.
    QTRY_VERIFY(!h.window.isVisible());
    QVERIFY(h.ui.errors.isEmpty());
}

void TestServerWindow::passwordChangedAtLogin()
{
    const auto location = DatabaseLocation::server(m_server->serverName(), FirebirdServer::alias());
    WindowHarness h;
    pointAtServer(h);
    QString mismatch;
    h.ui.modal = [&](QDialog &dialog) {
        dialog.findChild<QLineEdit *>("Login_User")->setText("ito");
        dialog.findChild<QPushButton *>("Login_ChangePassword")->click();
        dialog.findChild<QLineEdit *>("Login_Password")->setText("ito-pw");
        dialog.findChild<QLineEdit *>("Login_NewPassword")->setText("ito-new");
        // The confirmation deliberately differs from the new password, so the first OK is refused
        // with the mismatch message. The fields are then filled again with matching values.
        dialog.findChild<QLineEdit *>("Login_NewPasswordAgain")->setText("ito-neu");
        dialog.findChild<QPushButton *>("Login_OK")->click();
        mismatch = dialog.findChild<QLabel *>("Login_Failure")->text();
        dialog.findChild<QLineEdit *>("Login_Password")->setText("ito-pw");
        dialog.findChild<QLineEdit *>("Login_NewPassword")->setText("ito-new");
        dialog.findChild<QLineEdit *>("Login_NewPasswordAgain")->setText("ito-new");
        dialog.findChild<QPushButton *>("Login_OK")->click();
    };
    h.show();
    QVERIFY2(mismatch.contains("確認のための二回目と違います"), qPrintable(mismatch));
    QVERIFY(h.window.isVisible());
    // Checked directly on the server with the worker role: the old password is now refused and the
    // new one opens.
    Database check;
    check.setServer(location, "ito", "ito-pw", OfficeServer::workerRole());
    QVERIFY_THROWS_EXCEPTION(LoginError, check.open());
    check.setServer(location, "ito", "ito-new", OfficeServer::workerRole());
    check.open();
}

void TestServerWindow::serverKilledDuringWork()
{
    WindowHarness h;
    pointAtServer(h);
    QStringList failures;
    scriptLogin(h, {{"sato", "sato-pw"}}, &failures);
    h.show();
    QVERIFY(failures.isEmpty());
    h.createHousehold("前田");
    h.createHousehold("後藤");
    QVERIFY(householdNames(h).contains("後藤"));
    QVERIFY(h.ui.errors.isEmpty());

    // With the server gone, the next action must report the lost connection and leave the window
    // open.
    m_server->kill();
    h.createHousehold("消える世帯");
    QVERIFY(!h.ui.errors.isEmpty());
    QVERIFY2(h.ui.errors.first().contains("接続が切れました"), qPrintable(h.ui.errors.first()));
    // No message sends the worker back to a login the window no longer shows.
    for (const QString &error : h.ui.errors)
        QVERIFY2(!error.contains("ログイン"), qPrintable(error));
    QVERIFY(h.window.isVisible());
    // The number of errors so far, so that the actions after the restart can be shown to add none.
    const qsizetype told = h.ui.errors.size();

    QVERIFY2(m_server->start(), qPrintable(m_server->error()));
    // The next action connects again with the same login, without asking.
    h.createHousehold("再開");
    QCOMPARE(h.ui.errors.size(), told);
    // Still one modal: the window reconnected with the login it already had, without asking again.
    QCOMPARE(h.ui.modals, 1);
    const QStringList names = householdNames(h);
    for (const char *name : {"前田", "後藤", "再開"})
        QVERIFY2(names.contains(name), qPrintable(names.join(',')));
}

QTEST_MAIN(TestServerWindow)
#include "tst_server_window.moc"
