#include "TestDatabase.h"
#include "data/Backup.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <sys/stat.h>

class TestBackup : public QObject {
    Q_OBJECT
private slots:
    void dailyBackupRestoresAndKeepsFourteen();
    void failureIsReportedAndWorkGoesOn();
};

void TestBackup::dailyBackupRestoresAndKeepsFourteen()
{
    TestDatabase t;
    t.insertHousehold("山田");
    // Taken while the database is open and in use.
    const QDate today(2026, 12, 12);
    const Backup::Result made = Backup::daily(t.file(), today);
    QCOMPARE(int(made.outcome), int(Backup::Result::Outcome::Made));
    QCOMPARE(made.file, t.folder() + "/DB/backup/HARUNIRE-20261212.fbk");
    struct stat info = {};
    QCOMPARE(::stat(QFile::encodeName(made.file).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 0777), 0600);
    QCOMPARE(::stat(QFile::encodeName(t.folder() + "/DB/backup").constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 0777), 0700);

    // Restored as the README says, it holds the household.
    const QString restored = t.folder() + "/restored.fdb";
    QProcess gbak;
    gbak.start("gbak", {"-c", made.file, restored, "-user", "SYSDBA"});
    QVERIFY(gbak.waitForFinished(60000));
    QVERIFY2(gbak.exitCode() == 0, gbak.readAllStandardError().constData());
    Database copy;
    copy.setFile(restored);
    QCOMPARE(copy.selectFirst("SELECT NAME FROM SETAI")->text("NAME"), QString("山田"));

    // Once a day; the newest 14 days are kept.
    QCOMPARE(int(Backup::daily(t.file(), today).outcome), int(Backup::Result::Outcome::AlreadyToday));
    for (int day = 1; day <= 15; ++day)
        QCOMPARE(int(Backup::daily(t.file(), today.addDays(day)).outcome), int(Backup::Result::Outcome::Made));
    const QStringList kept = QDir(t.folder() + "/DB/backup").entryList(QDir::Files, QDir::Name);
    QCOMPARE(kept.size(), 14);
    QCOMPARE(kept.first(), QString("HARUNIRE-20261214.fbk"));
    QCOMPARE(kept.last(), QString("HARUNIRE-20261227.fbk"));
}

void TestBackup::failureIsReportedAndWorkGoesOn()
{
    TestDatabase t;
    // A file where the backup folder should be.
    QFile blocker(t.folder() + "/DB/backup");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Backup::Result failed = Backup::daily(t.file(), QDate(2026, 12, 12));
    QCOMPARE(int(failed.outcome), int(Backup::Result::Outcome::Failed));
    QVERIFY(!failed.message.isEmpty());
    t.insertHousehold("山田"); // the database is untouched and in use
    QCOMPARE(t.db().select("SELECT ID FROM SETAI").size(), size_t(1));
}

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
