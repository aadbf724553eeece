#include "WindowHarness.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// The start of the window while an engine elsewhere is stuck holding the engine's shared
// start-up lock, as a copy of the program hung at its close would: the attach waits for
// it without end. The lock is taken in a folder of this test's own, so that no other
// test's engine waits for it.
class TestStuckEngine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void startSaysSoAndRecovers();

private:
    QTemporaryDir m_engineFolder;
};

void TestStuckEngine::initTestCase()
{
    // Before the engine first loads, which reads its folders once.
    QVERIFY(m_engineFolder.isValid());
    qputenv("FIREBIRD_LOCK", QFile::encodeName(m_engineFolder.path()));
    qputenv("FIREBIRD_TMP", QFile::encodeName(m_engineFolder.path()));
}

void TestStuckEngine::startSaysSoAndRecovers()
{
    WindowHarness h;
    // An open file of the test's own: its lock conflicts with the engine's, in this
    // process as in any other.
    const QByteArray startUpLock = QFile::encodeName(m_engineFolder.path() + QStringLiteral("/fb_init"));
    const int lock = ::open(startUpLock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    QVERIFY(lock >= 0);
    QCOMPARE(::flock(lock, LOCK_EX), 0);

    h.show();
    QCOMPARE(h.ui.errors.size(), 1);
    QVERIFY2(h.ui.errors.first().contains(QStringLiteral("ほかのプログラムが使用中のため開けません")),
             qPrintable(h.ui.errors.first()));
    QVERIFY2(h.ui.errors.first().contains(h.t.file()), qPrintable(h.ui.errors.first()));
    QCOMPARE(h.households()->count(), 0);

    // Once the stuck engine is gone, the same window works on the file.
    ::close(lock);
    h.createHousehold(QStringLiteral("山田"));
    QCOMPARE(h.ui.errors.size(), 1);
    QCOMPARE(h.households()->count(), 1);
    QCOMPARE(h.t.db().select(QStringLiteral("SELECT NAME FROM SETAI")).size(), size_t(1));
}

QTEST_MAIN(TestStuckEngine)
#include "tst_stuck_engine.moc"
