#include "TestDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

const QString Harunire = QStringLiteral(HARUNIRE_BINARY_DIR "/harunire");
const QString Exporter = QStringLiteral(HARUNIRE_BINARY_DIR "/harunire-export");

// True once the process holds the file open: the moment the database engine has loaded
// and taken its own signal handlers.
bool holdsFile(qint64 pid, const QString &file)
{
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget() == file)
            return true;
    return false;
}

// True once the process has loaded the database engine: its first attach has begun, which
// the window starts as soon as it is shown.
bool loadedEngine(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libEngine12");
}

// The engine's lock and temporary files in a folder of the test's own, so that a lock held
// here stops no other test's engine.
QProcessEnvironment engineFolder(const QString &folder)
{
    QDir(folder).mkpath(QStringLiteral("lock"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), folder + QStringLiteral("/lock"));
    environment.insert(QStringLiteral("FIREBIRD_TMP"), folder + QStringLiteral("/lock"));
    return environment;
}

// The embedded engine's own full validation of the file.
QString validate(const QString &file, const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess gfix;
    gfix.setProcessEnvironment(environment);
    gfix.start(QStringLiteral("gfix"), {"-v", "-full", "-user", "SYSDBA", file});
    if (!gfix.waitForFinished(60000) || gfix.exitStatus() != QProcess::NormalExit || gfix.exitCode() != 0)
        return QStringLiteral("gfix failed: ") + gfix.readAllStandardError();
    return QString::fromLocal8Bit(gfix.readAllStandardOutput() + gfix.readAllStandardError()).trimmed();
}

} // namespace

class TestShutdown : public QObject {
    Q_OBJECT
private slots:
    void applicationClosesOnRequest_data();
    void applicationClosesOnRequest();
    void closesWheneverRequestedAsTheWindowOpens();
    void startWhileAnotherEngineIsStuckSaysSo();
    void interruptedExportLeavesNoPartialFile();
    void exportStopsALongPictureOnRequest();
};

void TestShutdown::applicationClosesOnRequest_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

// Regression: the database engine's own handlers swallowed SIGTERM and SIGINT, and the
// program ran on until it was killed.
void TestShutdown::applicationClosesOnRequest()
{
    QFETCH(int, signal);
    TestDatabase t;
    t.insertHousehold(QStringLiteral("山田"));
    t.db().close();

    QProcess app;
    app.setWorkingDirectory(t.folder());
    app.start(Harunire);
    QVERIFY(app.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(holdsFile(app.processId(), t.file()), 30000);
    ::kill(pid_t(app.processId()), signal);
    QVERIFY2(app.waitForFinished(10000), "still running after the signal");
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
    // The day's backup, running beside the window when the request came, is given up or
    // done: nothing half-written stays.
    QCOMPARE(QDir(t.folder() + QStringLiteral("/DB/backup")).entryList({QStringLiteral("*.part")}, QDir::Files),
             QStringList());

    QCOMPARE(validate(t.file()), QString());
    QCOMPARE(t.db().select(QStringLiteral("SELECT NAME FROM SETAI")).size(), size_t(1));
}

// Regression: a request that came while the window's first attach was under way reached
// the database engine's own handler too, which shut the engine down on a thread of its own
// under the attach: now and then the program crashed, or hung for good at its close and
// kept the next start from opening the file. The request comes at varied moments from the
// engine's loading on; every run ends in order and leaves a sound file.
// HARUNIRE_SHUTDOWN_RUNS sets the number of runs (20 by default).
void TestShutdown::closesWheneverRequestedAsTheWindowOpens()
{
    const int runs = qEnvironmentVariableIsSet("HARUNIRE_SHUTDOWN_RUNS")
                         ? qEnvironmentVariableIntValue("HARUNIRE_SHUTDOWN_RUNS")
                         : 20;
    TestDatabase t;
    t.insertHousehold(QStringLiteral("山田"));
    t.db().close();
    const QProcessEnvironment environment = engineFolder(t.folder());
    QRandomGenerator random(20261213);
    QList<qint64> exitTimes;
    for (int run = 0; run < runs; ++run) {
        QProcess app;
        app.setProcessEnvironment(environment);
        app.setWorkingDirectory(t.folder());
        app.start(Harunire);
        QVERIFY(app.waitForStarted());
        QElapsedTimer starting;
        starting.start();
        // Polled finely: the attach that matters lasts a few milliseconds.
        while (!loadedEngine(app.processId())) {
            QVERIFY2(starting.elapsed() < 30000 && app.state() == QProcess::Running, "the window never opened");
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        // Mostly within the first attach, now and then after it.
        const int delayUs = run % 4 == 3 ? int(random.bounded(30000, 200000)) : int(random.bounded(25000));
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        QElapsedTimer closing;
        closing.start();
        ::kill(pid_t(app.processId()), SIGTERM);
        const QString what = QStringLiteral("run %1, %2 µs after the engine loaded").arg(run).arg(delayUs);
        if (!app.waitForFinished(10000)) {
            app.kill();
            app.waitForFinished();
            QFAIL(qPrintable(what + QStringLiteral(": still running 10 s after the request")));
        }
        exitTimes << closing.elapsed();
        QVERIFY2(app.exitStatus() == QProcess::NormalExit && app.exitCode() == 0,
                 qPrintable(what + (app.exitStatus() == QProcess::CrashExit ? QStringLiteral(": died of signal %1")
                                                                            : QStringLiteral(": exit code %1"))
                                       .arg(app.exitCode())));
        const QString problems = validate(t.file(), environment);
        QVERIFY2(problems.isEmpty(), qPrintable(what + QStringLiteral(": ") + problems));
    }
    std::sort(exitTimes.begin(), exitTimes.end());
    qInfo("%d runs, request to exit: median %lld ms, longest %lld ms", runs, exitTimes.at(exitTimes.size() / 2),
          exitTimes.last());
    QCOMPARE(t.db().select(QStringLiteral("SELECT NAME FROM SETAI")).size(), size_t(1));
}

// An engine stuck elsewhere (a copy of the program hung at its close, one stopped in a
// debugger) holds the engine's shared start-up lock, and an attach waits for it without
// end. The program stops waiting after a few seconds and says why, and a request to end
// still ends it while that attach hangs on.
void TestShutdown::startWhileAnotherEngineIsStuckSaysSo()
{
    TestDatabase t;
    t.insertHousehold(QStringLiteral("山田"));
    t.db().close();
    const QProcessEnvironment environment = engineFolder(t.folder());
    // An open file of this process's own: the lock conflicts with every engine's, this
    // test's own engine uses another folder.
    const QByteArray startUpLock = QFile::encodeName(t.folder() + QStringLiteral("/lock/fb_init"));
    const int lock = ::open(startUpLock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    QVERIFY(lock >= 0);
    QCOMPARE(::flock(lock, LOCK_EX), 0);

    QProcess holder;
    holder.setProcessEnvironment(environment);
    holder.start(QStringLiteral(HARUNIRE_BINARY_DIR "/tests/hold_database"), {t.file()});
    QVERIFY(holder.waitForStarted());
    holder.closeWriteChannel();
    QVERIFY2(holder.waitForFinished(30000), "still waiting for the engine");
    QCOMPARE(holder.exitStatus(), QProcess::NormalExit);
    QCOMPARE(holder.exitCode(), 1);
    const QString said = QString::fromUtf8(holder.readAllStandardError());
    QVERIFY2(said.contains(QStringLiteral("ほかのプログラムが使用中のため開けません")), qPrintable(said));
    QVERIFY2(said.contains(t.file()), qPrintable(said));

    // The window, waiting for the engine or showing the message, still closes on request.
    for (const int waitMs : {300, 6000}) {
        QProcess app;
        app.setProcessEnvironment(environment);
        app.setWorkingDirectory(t.folder());
        app.start(Harunire);
        QVERIFY(app.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(loadedEngine(app.processId()), 30000);
        QTest::qWait(waitMs);
        QCOMPARE(app.state(), QProcess::Running);
        ::kill(pid_t(app.processId()), SIGTERM);
        QVERIFY2(app.waitForFinished(10000), qPrintable(QStringLiteral("still running %1 ms in").arg(waitMs)));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
    }

    // Once the stuck engine is gone, the file opens again.
    ::close(lock);
    holder.start(QStringLiteral(HARUNIRE_BINARY_DIR "/tests/hold_database"), {t.file()});
    QVERIFY(holder.waitForStarted());
    QVERIFY(holder.waitForReadyRead(30000));
    QCOMPARE(holder.readAllStandardOutput().trimmed(), QByteArray("open"));
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(30000));
    QCOMPARE(holder.exitCode(), 0);
    QCOMPARE(validate(t.file(), environment), QString());
}

// Whenever the request arrives, the export ends with its whole picture or with none, and
// leaves nothing half-written beside it.
void TestShutdown::interruptedExportLeavesNoPartialFile()
{
    TestDatabase t;
    const int id = t.insertHousehold(QStringLiteral("山田"));
    t.db().close();
    const QString out = t.folder() + QStringLiteral("/out/genogram.png");
    QDir(t.folder()).mkdir(QStringLiteral("out"));
    bool sawInterrupted = false;
    for (const int delay : {0, 20, 60, 120, 250, 400}) {
        QFile::remove(out);
        QProcess exporter;
        exporter.start(Exporter, {"--db", t.file(), "--household", QString::number(id), "--genogram", out});
        QVERIFY(exporter.waitForStarted());
        QTest::qSleep(delay);
        ::kill(pid_t(exporter.processId()), SIGTERM);
        QVERIFY(exporter.waitForFinished(30000));
        const QStringList left = QDir(t.folder() + QStringLiteral("/out")).entryList(QDir::Files);
        if (exporter.exitStatus() == QProcess::NormalExit && exporter.exitCode() == 0) {
            QCOMPARE(left, QStringList{QStringLiteral("genogram.png")});
            QCOMPARE(QImage(out).size(), QSize(750, 598));
        } else {
            sawInterrupted = true;
            QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("delay %1: ").arg(delay) + left.join(u' ')));
        }
    }
    QVERIFY(sawInterrupted);
    QCOMPARE(validate(t.file()), QString());
}

// A picture that takes long to draw is left unfinished at the request: the export ends
// within moments, with no file at all.
void TestShutdown::exportStopsALongPictureOnRequest()
{
    TestDatabase t;
    const int id = t.insertHousehold(QStringLiteral("山田"));
    const int first = t.insertPerson(id, -1, 1131, 807, QStringLiteral("右下"));
    const int second = t.insertPerson(id, -1, -200, -80, QStringLiteral("左上"));
    // Trouble lines right across both pictures: about a minute of drawing to the end.
    t.db().execute(QStringLiteral("EXECUTE BLOCK (S INTEGER = ?, A INTEGER = ?, B INTEGER = ?) AS "
                                  "DECLARE I INTEGER = 0; BEGIN WHILE (I < 150000) DO BEGIN "
                                  "INSERT INTO KANKEI_SETAI (SETAI_ID, CAST_ID_1, CAST_ID_2, SEL) "
                                  "VALUES (:S, :A, :B, 2); I = I + 1; END END"),
                   {id, first, second});
    t.db().close();
    const QString folder = t.folder() + QStringLiteral("/out");
    QDir(t.folder()).mkdir(QStringLiteral("out"));

    QProcess exporter;
    exporter.start(Exporter, {"--db", t.file(), "--household", QString::number(id), "--genogram",
                              folder + QStringLiteral("/g.png"), "--ecomap", folder + QStringLiteral("/e.png")});
    QVERIFY(exporter.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(holdsFile(exporter.processId(), t.file()), 30000);
    QTest::qSleep(1500); // drawing by now
    ::kill(pid_t(exporter.processId()), SIGTERM);
    QVERIFY2(exporter.waitForFinished(10000), "still drawing after the signal");
    QCOMPARE(exporter.exitStatus(), QProcess::NormalExit);
    QCOMPARE(exporter.exitCode(), 1);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
}

QTEST_GUILESS_MAIN(TestShutdown)
#include "tst_shutdown.moc"
