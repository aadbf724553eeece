#include "QtUi.h"
#include "Translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

class TestQtUi : public QObject {
    Q_OBJECT
private slots:
    void confirmationSpeaksJapaneseAndDefaultsToCancel();
};

// Regression: the standard buttons read "OK" and "Cancel" in English.
void TestQtUi::confirmationSpeaksJapaneseAndDefaultsToCancel()
{
    QVERIFY(installJapaneseToolkitTexts(*QCoreApplication::instance()));
    QtUi ui(nullptr);
    QString okText;
    QString cancelText;
    bool cancelIsDefault = false;
    bool seen = false;
    // The box runs its own loop; it is read and answered from inside that loop.
    std::function<void()> answer = [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(10, answer);
            return;
        }
        seen = true;
        okText = box->button(QMessageBox::Ok)->text();
        cancelText = box->button(QMessageBox::Cancel)->text();
        cancelIsDefault = box->defaultButton() == static_cast<QPushButton *>(box->button(QMessageBox::Cancel));
        QTest::keyClick(box, Qt::Key_Return); // Enter takes the default
    };
    QTimer::singleShot(0, answer);
    QVERIFY(!ui.confirm(QStringLiteral("指定の情報を削除しますよろしいですか。")));
    QVERIFY(seen);
    QCOMPARE(okText, QStringLiteral("OK"));
    QCOMPARE(cancelText, QStringLiteral("キャンセル"));
    QVERIFY(cancelIsDefault);
}

QTEST_MAIN(TestQtUi)
#include "tst_qtui.moc"
