#include "TestDatabase.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>

namespace {

// The engine's own full validation. Its exit status is 0 even when it finds errors, so
// its words are what count: any "Number of … errors" line is a damaged file. Warnings
// (free-space bookkeeping a killed process never finished) are counted, not failed.
QString validationErrors(const QString &file, int &warnings)
{
    QProcess gfix;
    gfix.start("gfix", {"-v", "-full", "-user", "SYSDBA", file});
    if (!gfix.waitForFinished(120000))
        return "gfix did not finish";
    const QString said = QString::fromLocal8Bit(gfix.readAllStandardOutput() + gfix.readAllStandardError()).trimmed();
    QStringList errors;
    for (const QString &line : said.split('\n')) {
        if (line.contains("warnings"))
            ++warnings;
        else if (!line.trimmed().isEmpty() && !line.contains("Summary of validation errors"))
            errors << line.trimmed();
    }
    return errors.join("; ");
}

} // namespace

class TestCrash : public QObject {
    Q_OBJECT
private slots:
    void killedWhileWritingLosesNothingCommitted();
};

// A process creating and editing households is killed (SIGKILL) at random moments; each
// time the file validates, every change it had committed is there, and no household is
// half-written. HARUNIRE_CRASH_RUNS sets the number of kills (8 by default).
void TestCrash::killedWhileWritingLosesNothingCommitted()
{
    const int runs =
        qEnvironmentVariableIsSet("HARUNIRE_CRASH_RUNS") ? qEnvironmentVariableIntValue("HARUNIRE_CRASH_RUNS") : 8;
    TestDatabase t;
    t.db().close();
    const QString journal = t.folder() + "/journal.txt";
    QRandomGenerator random(20261212);
    int households = 0;
    int warnings = 0;
    for (int run = 0; run < runs; ++run) {
        QProcess worker;
        worker.start(HARUNIRE_BINARY_DIR "/tests/crash_worker", {t.file(), journal});
        QVERIFY(worker.waitForStarted());
        QTest::qSleep(150 + int(random.bounded(450)));
        ::kill(pid_t(worker.processId()), SIGKILL);
        QVERIFY(worker.waitForFinished(10000));
        QCOMPARE(worker.exitStatus(), QProcess::CrashExit);

        const QString problems = validationErrors(t.file(), warnings);
        QVERIFY2(problems.isEmpty(), qPrintable(QString("run %1: %2").arg(run).arg(problems)));

        // Every committed change is there.
        QFile file(journal);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QHash<int, QString> lastTel;
        QList<int> created;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            if (words.first() == "household")
                created << words.at(1).toInt();
            else if (words.first() == "tel")
                lastTel[words.at(1).toInt()] = QString::fromUtf8(words.at(2));
        }
        for (const int id : created)
            QVERIFY2(t.db().selectFirst("SELECT ID FROM SETAI WHERE ID = ?", {id}), qPrintable(QString::number(id)));
        // A change committed but not yet journaled when the kill came may be there too: the
        // stored number is the journaled one or a later one.
        for (auto it = lastTel.cbegin(); it != lastTel.cend(); ++it) {
            const QString stored = t.db().selectFirst("SELECT TEL FROM CAST_D WHERE ID = ?", {it.key()})->text("TEL");
            QVERIFY2(stored >= it.value(), qPrintable(QString("%1: %2 < %3").arg(it.key()).arg(stored, it.value())));
        }
        // No household without its first person, and no first person without its household.
        QCOMPARE(t.db()
                     .selectFirst("SELECT COUNT(*) AS N FROM SETAI s WHERE NOT EXISTS "
                                  "(SELECT 1 FROM CAST_D c WHERE c.ID = s.ID)")
                     ->integer("N"),
                 0);
        QCOMPARE(t.db()
                     .selectFirst("SELECT COUNT(*) AS N FROM CAST_D c WHERE c.MAIN = 1 AND NOT EXISTS "
                                  "(SELECT 1 FROM SETAI s WHERE s.SETAI_ID = c.SETAI_ID)")
                     ->integer("N"),
                 0);
        households = int(created.size());
        t.db().close();
    }
    QVERIFY2(households > runs, qPrintable(QString::number(households))); // the worker did work
    qInfo("%d kills, %d households committed, the file validated every time (%d free-space warnings)", runs, households,
          warnings);
}

QTEST_GUILESS_MAIN(TestCrash)
#include "tst_crash.moc"
