#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTest>

#include <csignal>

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

// The embedded engine's own full validation of the file.
QString validate(const QString &file)
{
    QProcess gfix;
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
