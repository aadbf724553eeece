#include "TestDatabase.h"
#include "output/PictureFile.h"
#include "system/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTest>

#include <sys/stat.h>

namespace {

// The permission bits of a file, as the system keeps them.
int modeOf(const QString &path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestPrivateFiles : public QObject {
    Q_OBJECT
private slots:
    void caseFilesAreTheOwnersAlone();
    void engineFoldersAreTheUsersOwn();
    void failedWriteKeepsTheEarlierFile();
};

// Regression: the engine made the case database 0660 whatever the umask, and pictures and
// reports took the umask's 0644.
void TestPrivateFiles::caseFilesAreTheOwnersAlone()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("DB/HARUNIRE.FDB");
    QVERIFY(PrivateFiles::makeFolder(dir.filePath("DB")));
    QCOMPARE(modeOf(dir.filePath("DB")), 0700);
    QCOMPARE(QProcess::execute(HARUNIRE_BINARY_DIR "/harunire-initdb", {file}), 0);
    QCOMPARE(modeOf(file), 0600);

    // A file open to others is tightened; one already private is left as it is.
    ::chmod(QFile::encodeName(file).constData(), 0644);
    QVERIFY(PrivateFiles::tighten(file));
    QCOMPARE(modeOf(file), 0600);
    QVERIFY(!PrivateFiles::tighten(file));

    // Pictures and reports, new or replacing a file open to others.
    const QString picture = dir.filePath("genogram.png");
    QFile(picture).open(QIODevice::WriteOnly);
    ::chmod(QFile::encodeName(picture).constData(), 0644);
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    PictureFile::save(image, picture);
    QCOMPARE(modeOf(picture), 0600);
    PictureFile::writeFile("report", dir.filePath("report.csv"));
    QCOMPARE(modeOf(dir.filePath("report.csv")), 0600);

    // Regression: a print to a file (written by the toolkit, not by us) took the desktop's
    // 0644. Every program restricts the mask first; any file made afterwards is private.
    ::umask(022);
    PrivateFiles::restrictNewFiles();
    QFile printed(dir.filePath("printed.pdf"));
    QVERIFY(printed.open(QIODevice::WriteOnly));
    printed.close();
    QCOMPARE(modeOf(printed.fileName()), 0600);
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    QCOMPARE(modeOf(dir.filePath("sub")), 0700);
}

// Regression: the engine's lock folder, "firebird" in the temporary folder, was made 0770
// by whoever ran first and locked every other user out of every database.
void TestPrivateFiles::engineFoldersAreTheUsersOwn()
{
    TestDatabase t; // opens a database through the engine
    t.db().select("SELECT ID FROM SETAI");
    const QString lock = qEnvironmentVariable("FIREBIRD_LOCK");
    QVERIFY(!lock.isEmpty());
    QCOMPARE(qEnvironmentVariable("FIREBIRD_TMP"), lock);
    QCOMPARE(modeOf(lock), 0700);
    QVERIFY(!QDir(lock).entryList(QDir::Files).isEmpty()); // the engine's lock files are there
}

// Regression: a failed export removed the file it was to replace.
void TestPrivateFiles::failedWriteKeepsTheEarlierFile()
{
    QTemporaryDir dir;
    const QString target = dir.filePath("genogram.png");
    QFile earlier(target);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("the earlier picture");
    earlier.close();
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Stopped just before the file would have been put in place, and an encoder failure.
    QVERIFY_THROWS_EXCEPTION(PictureError, PictureFile::save(image, target, [] { return true; }));
    QVERIFY_THROWS_EXCEPTION(PictureError, PictureFile::writeFile(QByteArray(), target));
    QCOMPARE(contents(target), QByteArray("the earlier picture"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"genogram.png"});
}

QTEST_GUILESS_MAIN(TestPrivateFiles)
#include "tst_private_files.moc"
