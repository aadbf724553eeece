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
    void pruningTakesOnlyPastBackupsOfItsOwn();
    void todaysNameHoldingNoBackup_data();
    void todaysNameHoldingNoBackup();
    void replacingTakesTheDaysWork();
    void onlyCommittedWritesCountAsChanges();
    void abandonedBackupLeavesNothing_data();
    void abandonedBackupLeavesNothing();
    void failureIsReportedAndWorkGoesOn();
};

namespace {

QString backupFolder(const TestDatabase &t) { return t.folder() + "/DB/backup"; }

void putFile(const QString &path, const QByteArray &contents = "not a real backup")
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// The number of households in a backup, restored as the README says.
int householdsIn(const TestDatabase &t, const QString &backup)
{
    const QString restored = t.folder() + "/restored.fdb";
    QFile::remove(restored);
    QProcess gbak;
    gbak.start("gbak", {"-c", backup, restored, "-user", "SYSDBA"});
    if (!gbak.waitForFinished(60000) || gbak.exitCode() != 0)
        return -1;
    Database copy;
    copy.setFile(restored);
    const int count = int(copy.select("SELECT ID FROM SETAI").size());
    copy.close();
    QFile::remove(restored);
    return count;
}

} // namespace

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

// Regression: pruning removed a copy made by hand, and with 14 files dated ahead by a
// clock that once ran fast it removed the backup it had just made.
void TestBackup::pruningTakesOnlyPastBackupsOfItsOwn()
{
    TestDatabase t;
    const QDate today(2026, 12, 12);
    QVERIFY(QDir().mkpath(backupFolder(t)));
    const auto name = [](const QDate &day) { return "HARUNIRE-" + day.toString("yyyyMMdd") + ".fbk"; };
    QStringList kept;
    QStringList removed;
    for (int day = 1; day <= 20; ++day)
        (day <= 13 ? kept : removed) << name(today.addDays(-day));
    for (int day = 1; day <= 14; ++day)
        kept << name(today.addDays(day)); // ahead of the clock
    kept << "HARUNIRE-20240401-before-move.fbk"
         << "harunire-20240402.fbk"
         << "HARUNIRE-20241301.fbk"
         << "HARUNIRE-2024041.fbk"
         << "HARUNIRE-20240403.fbk.bak"
         << "mine.fbk";
    for (const QString &file : kept + removed)
        putFile(backupFolder(t) + "/" + file);
    // What runs cut short left behind, of any day.
    for (const char *part : {"HARUNIRE-20261212.fbk.part", "HARUNIRE-20240101.fbk.part"})
        putFile(backupFolder(t) + "/" + part, "half");

    const Backup::Result made = Backup::daily(t.file(), today);
    QCOMPARE(int(made.outcome), int(Backup::Result::Outcome::Made));
    kept << name(today);
    kept.sort();
    QCOMPARE(QDir(backupFolder(t)).entryList(QDir::Files, QDir::Name), kept);
    QVERIFY(made.message.isEmpty());
}

void TestBackup::todaysNameHoldingNoBackup_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("empty file") << false;
    QTest::newRow("folder") << true;
}

// Regression: anything under today's name passed for today's backup, and none was made.
void TestBackup::todaysNameHoldingNoBackup()
{
    QFETCH(bool, folder);
    TestDatabase t;
    t.insertHousehold("山田");
    const QString today = backupFolder(t) + "/HARUNIRE-20261212.fbk";
    QVERIFY(QDir().mkpath(backupFolder(t)));
    if (folder)
        QVERIFY(QDir().mkdir(today));
    else
        putFile(today, {});
    const Backup::Result result = Backup::daily(t.file(), QDate(2026, 12, 12));
    QVERIFY2(result.message.contains(today), qPrintable(result.message));
    if (folder) {
        // Not ours to remove: told, and left as it is.
        QCOMPARE(int(result.outcome), int(Backup::Result::Outcome::Failed));
        QVERIFY(QFileInfo(today).isDir());
    } else {
        // Told, and made anew in its place.
        QCOMPARE(int(result.outcome), int(Backup::Result::Outcome::Made));
        QCOMPARE(householdsIn(t, today), 1);
    }
    QCOMPARE(QDir(backupFolder(t)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"HARUNIRE-20261212.fbk"});
}

// The backup taken at the day's start holds nothing of the day's work; the one replacing it
// holds all of it, under the same name.
void TestBackup::replacingTakesTheDaysWork()
{
    TestDatabase t;
    const QDate today(2026, 12, 12);
    const Backup::Result morning = Backup::daily(t.file(), today);
    QCOMPARE(int(morning.outcome), int(Backup::Result::Outcome::Made));
    t.insertHousehold("山田");
    QCOMPARE(int(Backup::daily(t.file(), today).outcome), int(Backup::Result::Outcome::AlreadyToday));
    QCOMPARE(householdsIn(t, morning.file), 0);

    const Backup::Result evening = Backup::replaceToday(t.file(), today);
    QCOMPARE(int(evening.outcome), int(Backup::Result::Outcome::Made));
    QCOMPARE(evening.file, morning.file);
    QCOMPARE(householdsIn(t, evening.file), 1);
    QCOMPARE(QDir(backupFolder(t)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"HARUNIRE-20261212.fbk"});
    struct stat info = {};
    QCOMPARE(::stat(QFile::encodeName(evening.file).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 0777), 0600);
}

// The closing backup is taken only when the session changed something: reads, and groups
// rolled back, change nothing.
void TestBackup::onlyCommittedWritesCountAsChanges()
{
    TestDatabase t;
    Database &db = t.db();
    const quint64 start = db.committedChanges();
    db.select("SELECT ID FROM SETAI");
    db.nextSequenceValue("CAST_D_COUNTUP");
    db.inTransaction([&] { db.select("SELECT ID FROM SETAI"); });
    try {
        db.inTransaction([&] {
            db.execute("INSERT INTO SETAI (ID, SETAI_ID, NAME) VALUES (1, 1, 'x')");
            throw DbError("stopped");
        });
    } catch (const DbError &) {
    }
    QCOMPARE(db.committedChanges(), start);
    db.execute("UPDATE SETAI SET NAME = 'y' WHERE ID = 1"); // a write, even when it hits no row
    QCOMPARE(db.committedChanges(), start + 1);
    db.inTransaction([&] {
        db.execute("INSERT INTO SETAI (ID, SETAI_ID, NAME) VALUES (1, 1, 'x')");
        db.execute("INSERT INTO SETAI (ID, SETAI_ID, NAME) VALUES (2, 2, 'z')");
    });
    QCOMPARE(db.committedChanges(), start + 2);
}

void TestBackup::abandonedBackupLeavesNothing_data()
{
    QTest::addColumn<int>("answersBeforeStop");
    QTest::addColumn<bool>("replace");
    QTest::newRow("before it starts") << 0 << false;
    QTest::newRow("at the first piece") << 1 << false;
    QTest::newRow("replacing, at the first piece") << 1 << true;
}

// Closing, or a request to end, during a backup: nothing half-written stays, and a day's
// backup that was there stays as it was.
void TestBackup::abandonedBackupLeavesNothing()
{
    QFETCH(int, answersBeforeStop);
    QFETCH(bool, replace);
    TestDatabase t;
    t.insertHousehold("山田");
    const QDate today(2026, 12, 12);
    if (replace)
        QCOMPARE(int(Backup::daily(t.file(), today).outcome), int(Backup::Result::Outcome::Made));
    t.insertHousehold("佐藤");
    int asked = 0;
    const auto stop = [&] { return asked++ >= answersBeforeStop; };
    const Backup::Result result =
        replace ? Backup::replaceToday(t.file(), today, stop) : Backup::daily(t.file(), today, stop);
    QCOMPARE(int(result.outcome), int(Backup::Result::Outcome::Abandoned));
    QCOMPARE(QDir(backupFolder(t)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             replace ? QStringList{"HARUNIRE-20261212.fbk"} : QStringList());
    if (replace)
        QCOMPARE(householdsIn(t, result.file), 1);
    // The engine let go of it: the next backup is whole.
    QCOMPARE(int(Backup::replaceToday(t.file(), today).outcome), int(Backup::Result::Outcome::Made));
    QCOMPARE(householdsIn(t, result.file), 2);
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
