/*
 * Tests the main window end to end through WindowHarness. The harness owns a TestDatabase t in a
 * scratch folder, the window, and a scripted ui that records errors, informations, confirmations
 * and save questions and answers them from queued answers. Each test seeds tables through t and
 * shows the window, whose start-up reads the database, upgrades older layouts, sets file
 * permissions and starts a daily backup. It then drives widgets by object name and checks widget
 * state and stored rows. Some tests run harunire-export, gbak or a helper that holds the database,
 * and close the test's connection first because only one process at a time may have the file.
 */
#include "MemberDetailsPanel.h"
#include "Pixels.h"
#include "ScaledSurface.h"
#include "WindowHarness.h"
#include "genogram/Canvas.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTest>

#include <sys/stat.h>

namespace {

using Harness = WindowHarness;

// Any pixel that differs from GenogramCanvas::blank() makes the image count as drawn.
bool isBlankCanvas(const QImage &image) { return image == GenogramCanvas::blank(); }

// Which file a path names: a backup replaced by renaming is another file.
ino_t fileIdentity(const QString &path)
{
    // Zero-initialised, so a failed stat leaves nothing uninitialised behind.
    struct stat info = {};
    // Returns the inode number, or 0 if stat fails. Comparing two values tells whether the path
    // now names a different file, not whether its bytes changed.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// The households a backup holds, restored as the README says.
QStringList householdsIn(const QString &backup, const QString &scratch)
{
    // gbak -c creates a new database and does not replace an existing one, so any leftover restore
    // is removed first.
    const QString restored = scratch + "/restored.fdb";
    QFile::remove(restored);
    QProcess gbak;
    gbak.start("gbak", {"-c", backup, restored, "-user", "SYSDBA"});
    // A timeout after 60 s or a non-zero exit yields the single entry "restore failed". That entry
    // never equals an expected list of names, so the caller's comparison fails with a readable
    // value.
    if (!gbak.waitForFinished(60000) || gbak.exitCode() != 0)
        return {"restore failed"};
    QStringList names;
    {
        // Kept in its own scope so the Database object is destroyed before the restored file is
        // removed.
        Database copy;
        copy.setFile(restored);
        for (const Record &row : copy.select("SELECT NAME FROM SETAI ORDER BY ID"))
            names << row.text("NAME");
    }
    QFile::remove(restored);
    return names;
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void layoutAtStart();
    void startsWithoutDatabaseFolder();
    void startsWhileAnotherProcessHoldsTheDatabase();
    void tellsOnceOfSharedPersonNumbersInAnOlderFile();
    void notesTheUpgradeOfAnOlderFileWhileItRuns();
    void readsPictureFormatAtStart_data();
    void readsPictureFormatAtStart();
    void createsHouseholdsThroughThePanel();
    void preselectsParentGeneration();
    void refusesEmptyNameAndInvalidDate();
    void fieldsCountCharactersAsTheDatabaseDoes();
    void startMakesTheCaseDatabaseTheOwnersAlone();
    void brokenDatabaseIsExplained_data();
    void brokenDatabaseIsExplained();
    void firstStartOfTheDayBacksUp();
    void closingAfterChangesBacksUpTheDaysWork();
    void closingDuringTheStartsBackupAbandonsIt();
    void choosesAndDeletesHouseholds();
    void detailsShowWhatIsStored();
    void typedDetailsAreOfferedForSaving();
    void shutdownKeepsValidTypedDetails();
    void surfaceScalesWithTheWindow();
    void everyTextFitsAtEverySize_data();
    void everyTextFitsAtEverySize();
    void windowOpensCentred();
    void choosingAHouseholdDrawsItsGenogram();
    void exportWritesTheWindowsPicture();
    void exportRefusesWhatItCannotDraw_data();
    void exportRefusesWhatItCannotDraw();
};

void TestMainWindow::layoutAtStart()
{
    Harness h;
    h.show();
    QCOMPARE(h.window.windowTitle(), QStringLiteral("Harunire"));
    QVERIFY(QDir(h.t.folder() + QStringLiteral("/image")).exists());
    // Each entry holds a widget's rectangle at the design size and whether it is shown at start.
    // The window opens at that size, so the geometries must match exactly.
    const struct {
        const char *name;
        QRect rect;
        bool visible;
    } areas[] = {
        {"Label66", {356, 657, 433, 25}, true},
        {"Main_Panel", {36, 60, 752, 600}, true},
        {"Name_List", {1361, 104, 140, 739}, true},
        {"New_Btn", {1361, 60, 140, 41}, true},
        {"Button1", {1361, 846, 140, 37}, true},
        {"Family_Set_Pnl", {808, 60, 537, 822}, true},
        {"New_PNL", {992, 89, 365, 157}, false},
        {"Cast_Tuika_PNL", {420, 73, 356, 280}, false},
        {"EcomapPnl", {8, 4, 1496, 882}, false},
        {"TyouhyouPanel", {8, 4, 1496, 882}, false},
        {"Settei_PNL", {268, 34, 769, 706}, false},
        {"Family_List_W", {789, 816, 200, 253}, false},
        {"KazokuTuika_Sel_PNL", {616, 244, 149, 90}, false},
        {"PasteImage", {585, 700, 232, 151}, false},
        {"Regist_Date", {1301, 5, 133, 22}, true},
        {"Panel2", {37, 17, 163, 38}, true},
        {"Rectangle17", {332, 16, 155, 37}, true},
        {"Image14", {1452, 4, 32, 18}, true},
    };
    for (const auto &area : areas) {
        QWidget *widget = h.find<QWidget>(area.name);
        QCOMPARE(widget->geometry(), area.rect);
        // The widget's name is the failure message, so a mismatch says which area is wrong.
        QVERIFY2(widget->isVisible() == area.visible, area.name);
    }
    // The canvas image is 750 × 598, two pixels smaller on each axis than Main_Panel's 752 × 600.
    QCOMPARE(h.find<QWidget>("Image1")->size(), QSize(750, 598));
    QVERIFY(isBlankCanvas(h.window.genogramView()->image()));
    QCOMPARE(h.window.genogramView()->image().pixel(0, 0), 0xFFA6A0A0u);
    QCOMPARE(h.window.genogramView()->image().pixel(5, 5), 0xFFFFFFFFu);
}

void TestMainWindow::startsWithoutDatabaseFolder()
{
    // NoDatabase starts the harness without the database file.
    Harness h(TestDatabase::Create::NoDatabase);
    h.show();
    // The missing file is reported once and by name, yet the window still shows with an empty
    // list.
    QCOMPARE(h.ui.errors.size(), 1);
    QVERIFY2(h.ui.errors.front().contains(QStringLiteral("HARUNIRE.FDB")), qPrintable(h.ui.errors.front()));
    QCOMPARE(h.households()->count(), 0);
    QVERIFY(h.window.isVisible());
    // Start-up must not create the file it could not find.
    QVERIFY(!QFile::exists(h.t.file()));
    QCOMPARE(h.window.state().imageExt, QString());
}

void TestMainWindow::startsWhileAnotherProcessHoldsTheDatabase()
{
    Harness h;
    h.t.insertHousehold(QStringLiteral("山田"));
    // The test's own connection is closed first so that the helper process can open the file.
    h.t.db().close();
    QProcess holder;
    holder.start(QStringLiteral(HARUNIRE_BINARY_DIR "/tests/hold_database"), {h.t.file()});
    // The helper prints "open" once it holds the database, and the window is shown only after that
    // line, so the clash is certain.
    QVERIFY(holder.waitForReadyRead(10000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("open"));

    h.show();
    // Exactly one error is shown, and no household is listed.
    QCOMPARE(h.ui.errors.size(), 1);
    // Said in Japanese, with what to do; the engine's words follow for whoever helps.
    QVERIFY2(h.ui.errors.first().contains("別の Harunire などが使用中です"), qPrintable(h.ui.errors.first()));
    QCOMPARE(h.households()->count(), 0);

    // Closing the helper's standard input lets it end; waitForFinished then waits up to its
    // default 30 s.
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished());
}

void TestMainWindow::tellsOnceOfSharedPersonNumbersInAnOlderFile()
{
    // OriginalLayout builds the older table layout, in which two CAST_D rows can share a CAST_ID.
    Harness h(TestDatabase::Create::OriginalLayout);
    h.t.insertHousehold(QStringLiteral("山田"));
    // Row 2 reuses CAST_ID 1, the number of the household's first person.
    h.t.insert("CAST_D", {{"ID", 2}, {"CAST_ID", 1}, {"SETAI_ID", 1}, {"NAME", "花子"}});
    h.show();
    // The duplicate is told as information, not as an error, and the household list still loads.
    QCOMPARE(h.ui.errors, QStringList());
    QCOMPARE(h.ui.informations.size(), 1);
    QVERIFY2(h.ui.informations.front().contains("人物番号（CAST_ID）が重複しています: 1"),
             qPrintable(h.ui.informations.front()));
    QCOMPARE(h.households()->count(), 1);
    h.chooseHousehold(0);
    // Choosing the household does not repeat the message.
    QCOMPARE(h.ui.informations.size(), 1);
}

void TestMainWindow::notesTheUpgradeOfAnOlderFileWhileItRuns()
{
    Harness h(TestDatabase::Create::OriginalLayout);
    h.t.insertHousehold(QStringLiteral("山田"));
    // What the window shows while each change of the upgrade runs (its reads come first,
    // to find out whether there is anything to do).
    QStringList shownDuringUpgrade;
    // Called for each prepared statement. Only non-SELECT statements marked upgrading are counted,
    // and for each one the test records the label's text, or an empty string when the label is
    // missing or hidden.
    h.t.db().setStatementRecorder([&](const Database::PreparedStatement &statement) {
        if (!statement.upgrading || statement.sql.startsWith(QStringLiteral("SELECT")))
            return;
        auto *note = h.window.findChild<QLabel *>(QStringLiteral("Upgrade_Label"));
        shownDuringUpgrade << (note && note->isVisible() ? note->text() : QString());
    });
    h.show();
    // More than three changes must have run, so the check below cannot pass vacuously.
    QVERIFY(shownDuringUpgrade.size() > 3);
    // After removing duplicates a single text must remain; an empty entry would mean the note was
    // hidden during some change.
    shownDuringUpgrade.removeDuplicates();
    QCOMPARE(shownDuringUpgrade, QStringList{"データベースを新しい形式に更新しています。しばらくお待ちください…"});
    QVERIFY(!h.find<QLabel>("Upgrade_Label")->isVisible());
    QCOMPARE(h.households()->count(), 1);

    // A file at the newest layout opens without the note.
    Harness current;
    current.t.insertHousehold(QStringLiteral("佐藤"));
    current.show();
    // On the newest layout the label is never created at all.
    QCOMPARE(current.window.findChild<QLabel *>(QStringLiteral("Upgrade_Label")), nullptr);
}

void TestMainWindow::readsPictureFormatAtStart_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("expected");
    // An empty change keeps the delivered SYSTEM_DATA. The row with SEL = 1001 holds the picture
    // format in SEL1.
    QTest::newRow("delivered") << QString() << QStringLiteral("Jpg");
    QTest::newRow("no row") << QStringLiteral("DELETE FROM SYSTEM_DATA WHERE SEL = 1001") << QStringLiteral("Jpg");
    // SEL1 values 1 and 3 give Png and Gif, a missing row falls back to Jpg, and 4 leaves imageExt
    // empty.
    QTest::newRow("png") << QStringLiteral("UPDATE SYSTEM_DATA SET SEL1 = 1 WHERE SEL = 1001") << QStringLiteral("Png");
    QTest::newRow("gif") << QStringLiteral("UPDATE SYSTEM_DATA SET SEL1 = 3 WHERE SEL = 1001") << QStringLiteral("Gif");
    QTest::newRow("out of range") << QStringLiteral("UPDATE SYSTEM_DATA SET SEL1 = 4 WHERE SEL = 1001") << QString();
}

void TestMainWindow::readsPictureFormatAtStart()
{
    QFETCH(QString, change);
    QFETCH(QString, expected);
    Harness h;
    if (!change.isEmpty())
        h.t.db().execute(change);
    // Counting the rows before and after shows that start-up neither adds a missing row nor
    // removes any.
    const auto rowsBefore = h.t.db().select(QStringLiteral("SELECT ID FROM SYSTEM_DATA")).size();
    h.show();
    // Even an out-of-range value raises no error.
    QVERIFY(h.ui.errors.isEmpty());
    QCOMPARE(h.window.state().imageExt, expected);
    QCOMPARE(h.t.db().select(QStringLiteral("SELECT ID FROM SYSTEM_DATA")).size(), rowsBefore);
}

void TestMainWindow::createsHouseholdsThroughThePanel()
{
    Harness h;
    h.show();
    h.createHousehold(QStringLiteral("山田 花子"));
    QVERIFY(!h.find<QWidget>("New_PNL")->isVisible());
    QCOMPARE(h.households()->count(), 1);
    QCOMPARE(h.households()->item(0)->text(), QStringLiteral("山田 花子"));
    // The new household is current, drawn and highlighted; its person is not selected, so
    // the details save into nobody.
    QCOMPARE(h.window.state().householdId, 1);
    QCOMPARE(h.window.state().householdName, QStringLiteral("山田 花子"));
    QCOMPARE(h.households()->currentRow(), 0);
    QVERIFY(!isBlankCanvas(h.canvas()->image()));
    QCOMPARE(h.window.state().personId, 0);

    // Regression: after a second creation the list highlighted nothing while the first
    // household stayed current, and 削除 deleted that one without naming it.
    const QString quoted = QStringLiteral("O'Hara'; DELETE FROM SETAI;--");
    h.createHousehold(quoted);
    QCOMPARE(h.households()->count(), 2);
    QCOMPARE(h.households()->item(1)->text(), quoted);
    QCOMPARE(h.window.state().householdId, 2);
    QCOMPARE(h.households()->currentRow(), 1);
    QVERIFY(h.households()->item(1)->isSelected());
    QCOMPARE(h.window.state().personId, 0);
    // CAST_D row 2 is the second household's first person, who carries the household's name.
    QCOMPARE(h.t.db().selectFirst(QStringLiteral("SELECT NAME FROM CAST_D WHERE ID = 2"))->text("NAME"), quoted);
    QVERIFY(h.ui.informations.isEmpty());
    QVERIFY(h.ui.errors.isEmpty());

    // Answering no keeps the data; the question must name the current household.
    h.ui.answers = {false};
    h.click("Button1");
    QCOMPARE(h.ui.confirmations.last(), QStringLiteral("指定の情報を削除しますよろしいですか。\n") + quoted);

    // The new-household panel opens empty, not with the last household's particulars.
    h.click("New_Btn");
    h.find<QLineEdit>("New_Name")->setText(QStringLiteral("佐藤"));
    h.find<QLineEdit>("New_Kana")->setText(QStringLiteral("サトウ"));
    h.find<QLineEdit>("New_Seinengappi")->setText(QStringLiteral("2010/01/01"));
    h.click("Button7");
    h.click("New_Btn");
    // Reopened after Button7, each field must be empty whatever was typed before.
    for (const char *field : {"New_Name", "New_Kana", "New_Seinengappi"})
        QVERIFY2(h.find<QLineEdit>(field)->text().isEmpty(), field);
}

void TestMainWindow::preselectsParentGeneration()
{
    Harness h;
    // With SEL1 = 1 in the SEL = 0 row, the new-household panel opens with OYAsedai_RB checked.
    h.t.db().execute(QStringLiteral("UPDATE SYSTEM_DATA SET SEL1 = 1 WHERE SEL = 0"));
    h.show();
    h.click("New_Btn");
    QVERIFY(h.find<QRadioButton>("OYAsedai_RB")->isChecked());
    h.find<QRadioButton>("New_Onna")->click();
    // Choosing a sex leaves the generation choice as it was.
    QVERIFY(!h.find<QRadioButton>("New_Otoko")->isChecked());
    QVERIFY(h.find<QRadioButton>("OYAsedai_RB")->isChecked());
    h.find<QLineEdit>("New_Name")->setText(QStringLiteral("母"));
    h.click("Button8");
    const auto person = h.t.db().selectFirst(QStringLiteral("SELECT * FROM CAST_D"));
    QVERIFY(person);
    // The person is stored with CAST_SEL 200 at (380, 260), and the household gets the harness's
    // today as DATE_D.
    QCOMPARE(person->integer("CAST_SEL"), 200);
    QCOMPARE(person->integer("PNT_X"), 380);
    QCOMPARE(person->integer("PNT_Y"), 260);
    QCOMPARE(h.t.db().selectFirst(QStringLiteral("SELECT DATE_D FROM SETAI"))->date("DATE_D"), QDate(2026, 12, 12));
}

void TestMainWindow::refusesEmptyNameAndInvalidDate()
{
    Harness h;
    h.show();
    h.click("New_Btn");
    // With an empty name, Button8 refuses with one message and keeps the panel open.
    h.click("Button8");
    QCOMPARE(h.ui.informations, QStringList{QStringLiteral("氏名を入力してください。")});
    QVERIFY(h.find<QWidget>("New_PNL")->isVisible());

    h.find<QLineEdit>("New_Name")->setText(QStringLiteral("山田"));
    // 2023/02/29 does not exist, so a second message appears and nothing is written.
    h.find<QLineEdit>("New_Seinengappi")->setText(QStringLiteral("2023/02/29"));
    h.click("Button8");
    QCOMPARE(h.ui.informations.size(), 2);
    QVERIFY(h.find<QWidget>("New_PNL")->isVisible());
    QVERIFY(h.t.db().select(QStringLiteral("SELECT ID FROM CAST_D")).empty());
    QCOMPARE(h.households()->count(), 0);
}

namespace {

// A household of two: the central child 一郎 (male) and a father whose sex was never
// recorded.
struct TwoPersons {
    Harness h;
    int child = 0;
    int father = 0;
    static constexpr QPoint ChildAt{380, 475};
    // FatherAt is 25 pixels below the father's stored point (280, 260).
    static constexpr QPoint FatherAt{280, 285};
    TwoPersons()
    {
        // The returned id is compared later with both householdId and the shown person, so it
        // serves as the household's and its first person's id.
        child = h.t.insertHousehold(QStringLiteral("一郎"));
        h.t.db().execute(QStringLiteral("UPDATE CAST_D SET SEX = '男' WHERE ID = ?"), {child});
        // The father gets code 100 at (280, 260) and no SEX value.
        father = h.t.insertPerson(child, 100, 280, 260, QStringLiteral("父"));
        h.show();
        h.chooseHousehold(0);
    }
    QString stored(int id, const char *column)
    {
        // The column name is spliced into the SQL and the id bound. The result is dereferenced
        // without a check, so the row must exist.
        return h.t.db()
            .selectFirst(QStringLiteral("SELECT %1 FROM CAST_D WHERE ID = ?").arg(QLatin1String(column)), {id})
            ->text(column);
    }
    int shown() { return h.window.detailsPanel()->shownPerson(); }
};

} // namespace

void TestMainWindow::detailsShowWhatIsStored()
{
    TwoPersons f;
    f.h.clickCanvas(f.ChildAt);
    QCOMPARE(f.shown(), f.child);
    QVERIFY(f.h.find<QRadioButton>("S_Otoko")->isChecked());
    // Regression: a person without a recorded sex showed the previous person's, and saving
    // stored it.
    f.h.clickCanvas(f.FatherAt);
    QCOMPARE(f.shown(), f.father);
    // A person with no stored sex shows S_Fumei.
    QVERIFY(f.h.find<QRadioButton>("S_Fumei")->isChecked());
    QVERIFY(!f.h.find<QRadioButton>("S_Otoko")->isChecked());
    f.h.click("Button6");
    // Saving through Button6 then stores 不 rather than another person's value.
    QCOMPARE(f.stored(f.father, "SEX"), QStringLiteral("不"));
}

void TestMainWindow::typedDetailsAreOfferedForSaving()
{
    TwoPersons f;
    const QString question = QStringLiteral("変更を保存しますか？");
    auto *name = f.h.find<QLineEdit>("Cast_name");
    f.h.clickCanvas(f.ChildAt);

    // Nothing typed: nothing asked.
    f.h.clickCanvas(f.FatherAt);
    // With nothing typed, the selection moves without any question.
    QVERIFY(f.h.ui.saveQuestions.isEmpty());

    // キャンセル stays on the person with the typing; 破棄 leaves it unsaved; 保存 saves it.
    name->setText(QStringLiteral("父 改"));
    // saveAnswers supplies one answer per question, and every question is appended to
    // saveQuestions.
    f.h.ui.saveAnswers = {Ui::SaveChoice::Cancel};
    f.h.clickCanvas(f.ChildAt);
    QCOMPARE(f.h.ui.saveQuestions, QStringList{question});
    QCOMPARE(f.shown(), f.father);
    QCOMPARE(name->text(), QStringLiteral("父 改"));

    f.h.ui.saveAnswers = {Ui::SaveChoice::Discard};
    f.h.clickCanvas(f.ChildAt);
    QCOMPARE(f.shown(), f.child);
    QCOMPARE(f.stored(f.father, "NAME"), QStringLiteral("父"));

    name->setText(QStringLiteral("一郎 改"));
    f.h.ui.saveAnswers = {Ui::SaveChoice::Save};
    f.h.clickCanvas(f.FatherAt);
    QCOMPARE(f.shown(), f.father);
    QCOMPARE(f.stored(f.child, "NAME"), QStringLiteral("一郎 改"));
    // Three clicks each asked once.
    QCOMPARE(f.h.ui.saveQuestions.size(), 3);

    // Another household (here one just created): キャンセル keeps this one current and
    // highlighted, with the typing.
    name->setText(QStringLiteral("父 再"));
    f.h.ui.saveAnswers = {Ui::SaveChoice::Cancel};
    // Creating a household also asks. Cancel keeps household child current and its row
    // highlighted.
    f.h.createHousehold(QStringLiteral("田中"));
    QCOMPARE(f.h.ui.saveQuestions.size(), 4);
    QCOMPARE(f.h.window.state().householdId, f.child);
    QCOMPARE(f.h.households()->currentItem()->text(), QStringLiteral("一郎"));
    QCOMPARE(f.shown(), f.father);
    f.h.ui.saveAnswers = {Ui::SaveChoice::Cancel};
    // Choosing row 1 asks again, and Cancel puts the highlight back on row 0.
    f.h.chooseHousehold(1);
    QCOMPARE(f.h.window.state().householdId, f.child);
    QCOMPARE(f.h.households()->currentRow(), 0);

    // Closing the window: キャンセル keeps it open; 保存 saves and closes.
    f.h.ui.saveAnswers = {Ui::SaveChoice::Cancel};
    // close() returns false when the Cancel answer refuses the close.
    QVERIFY(!f.h.window.close());
    QVERIFY(f.h.window.isVisible());
    f.h.ui.saveAnswers = {Ui::SaveChoice::Save};
    QVERIFY(f.h.window.close());
    // Save stores the typing of the moment, 父 再, before the window closes.
    QCOMPARE(f.stored(f.father, "NAME"), QStringLiteral("父 再"));
}

void TestMainWindow::shutdownKeepsValidTypedDetails()
{
    {
        TwoPersons f;
        f.h.clickCanvas(f.FatherAt);
        f.h.find<QLineEdit>("Cast_name")->setText(QStringLiteral("父 改"));
        // closeForShutdown asks nothing and saves valid typed details.
        f.h.window.closeForShutdown();
        QVERIFY(f.h.ui.saveQuestions.isEmpty());
        QCOMPARE(f.stored(f.father, "NAME"), QStringLiteral("父 改"));
    }
    {
        // Invalid details cannot be saved, and nobody is there to be told.
        TwoPersons f;
        f.h.clickCanvas(f.FatherAt);
        f.h.find<QLineEdit>("Cast_name")->setText(QStringLiteral("父 改"));
        // An impossible birth date blocks the whole save, so the typed name is lost too, and no
        // message appears.
        f.h.find<QLineEdit>("SEINENGAPPI")->setText(QStringLiteral("2023/02/29"));
        f.h.window.closeForShutdown();
        QVERIFY(f.h.ui.saveQuestions.isEmpty());
        QVERIFY(f.h.ui.informations.isEmpty());
        QCOMPARE(f.stored(f.father, "NAME"), QStringLiteral("父"));
    }
}

void TestMainWindow::choosesAndDeletesHouseholds()
{
    Harness h;
    const int yamada = h.t.insertHousehold(QStringLiteral("山田"));
    h.t.insertHousehold(QStringLiteral("佐藤"));
    h.show();
    QCOMPARE(h.households()->count(), 2);
    h.chooseHousehold(0);
    QCOMPARE(h.window.state().householdId, yamada);
    // Choosing the household sets the genogram's descent point to (363, 360).
    QCOMPARE(h.window.state().genogram.descent.x(), 363);
    QCOMPARE(h.window.state().genogram.descent.y(), 360);

    h.ui.answers = {false};
    h.click("Button1");
    QCOMPARE(h.ui.confirmations, QStringList{QStringLiteral("指定の情報を削除しますよろしいですか。\n山田")});
    QCOMPARE(h.households()->count(), 2);

    // A right click at (380, 460) opens Cast_Tuika_PNL; Button1 is then clicked while that panel
    // is open.
    h.clickCanvas({380, 460}, Qt::RightButton);
    QVERIFY(h.find<QWidget>("Cast_Tuika_PNL")->isVisible());
    h.click("Button1");
    QCOMPARE(h.households()->count(), 1);
    QCOMPARE(h.households()->item(0)->text(), QStringLiteral("佐藤"));
    QVERIFY(isBlankCanvas(h.window.genogramView()->image()));
    // SETAI still holds two rows after the deletion; the list, not the row count, shows that the
    // household is gone.
    QCOMPARE(h.t.db().select(QStringLiteral("SELECT ID FROM SETAI")).size(), size_t(2));

    // Regression: the deleted household stayed current, and その他関係者追加 or a right
    // click with キャンセル brought it back and added persons to it.
    QCOMPARE(h.window.state().householdId, 0);
    // With no household current, the family panel is disabled and the add panel stays shut.
    QVERIFY(!h.find<QWidget>("Family_Set_Pnl")->isEnabled());
    QVERIFY(!h.find<QWidget>("Cast_Tuika_PNL")->isVisible());
    h.click("Button9");
    h.clickCanvas({380, 460}, Qt::RightButton);
    QVERIFY(!h.find<QWidget>("Cast_Tuika_PNL")->isVisible());
    h.find<QAbstractButton>("Button5")->click();
    QVERIFY(isBlankCanvas(h.window.genogramView()->image()));
    // CAST_D keeps its two rows, so no person was added to the deleted household.
    QCOMPARE(h.t.db().select(QStringLiteral("SELECT ID FROM CAST_D")).size(), size_t(2));
    QVERIFY(h.ui.errors.isEmpty());
}

void TestMainWindow::surfaceScalesWithTheWindow()
{
    Harness h;
    h.show();
    // Exactly half the design size of 1510 × 890.
    h.window.resize(755, 445);
    QTRY_COMPARE(h.window.surface()->size(), QSize(755, 445));
    // The Main_Panel rectangle (36, 60, 752, 600) halves to (18, 30, 376, 300). Name_List's x of
    // 1361 halves to 680.5 and lands at 681.
    QCOMPARE(h.find<QWidget>("Main_Panel")->geometry(), QRect(18, 30, 376, 300));
    QCOMPARE(h.find<QWidget>("Name_List")->geometry().topLeft(), QPoint(681, 52));
    QCOMPARE(h.find<QWidget>("Image1")->size(), QSize(375, 299));
    // The hint's design size of 14 scales to 7 or less.
    QVERIFY(h.find<QWidget>("Label66")->font().pixelSize() <= 7);

    h.window.resize(1510, 890);
    QTRY_COMPARE(h.find<QWidget>("Main_Panel")->geometry(), QRect(36, 60, 752, 600));
    // The hint's design size, 14, as far as its whole text fits its width.
    QVERIFY(h.find<QWidget>("Label66")->font().pixelSize() >= 11);
    QVERIFY(h.find<QWidget>("Label66")->font().pixelSize() <= 14);
}

void TestMainWindow::everyTextFitsAtEverySize_data()
{
    QTest::addColumn<QSize>("size");
    // 70 % of 1510 × 890 is 1057 × 623; 130 % is 1963 × 1157.
    QTest::newRow("70 %") << QSize(1057, 623);
    QTest::newRow("1100 x 650") << QSize(1100, 650);
    QTest::newRow("design") << QSize(1510, 890);
    QTest::newRow("1600 x 1000") << QSize(1600, 1000);
    QTest::newRow("130 %") << QSize(1963, 1157);
}

// Regression: fonts inside the panels stayed at their design size while the geometry
// scaled, so labels were clipped or overlapped; the hint under the canvas was cut at both
// ends; the member-list frame reached past its panel.
void TestMainWindow::everyTextFitsAtEverySize()
{
    QFETCH(QSize, size);
    Harness h;
    h.show();
    // Every panel that can be shown, shown at once.
    for (const char *panel : {"New_PNL", "Cast_Tuika_PNL", "SINKEN", "Kankeimoto_PNL", "Del_BTN", "EcomapPnl"})
        h.find<QWidget>(panel)->show();
    h.window.resize(size);
    // Checks begin only once the surface has taken the new size.
    QTRY_COMPARE(h.window.surface()->size(), size);

    QStringList clipped;
    // Returns the text's width in the widget's own font, plus whatever room the indicator or
    // padding takes.
    const auto needs = [](const QWidget *w, const QString &text, int extra) {
        return w->fontMetrics().horizontalAdvance(text) + extra;
    };
    for (QWidget *w : h.window.surface()->findChildren<QWidget *>()) {
        // Hidden, unnamed and Qt-internal children (names starting qt_) are skipped.
        if (!w->isVisible() || w->objectName().isEmpty() || w->objectName().startsWith("qt_"))
            continue;
        int wanted = 0;
        int have = w->width();
        QString text;
        // Word-wrapping labels are left out because they may break lines. For other labels, only
        // the contents rectangle inside frame and margins counts.
        if (auto *label = qobject_cast<QLabel *>(w); label && !label->wordWrap()) {
            text = label->text();
            wanted = needs(w, text, 0);
            have = label->contentsRect().width();
        } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
            text = check->text();
            wanted = needs(w, text,
                           w->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                               w->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing));
        } else if (auto *radio = qobject_cast<QRadioButton *>(w)) {
            text = radio->text();
            wanted = needs(w, text,
                           w->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                               w->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing));
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            text = button->text();
            wanted = needs(w, text, 4);
        } else if (auto *box = qobject_cast<QGroupBox *>(w)) {
            text = box->title();
            wanted = needs(w, text, 0);
        }
        // A widget is listed when its text is wider than its room or its font is taller than the
        // widget.
        if (!text.isEmpty() && (wanted > have || w->fontMetrics().height() > w->height()))
            clipped << QStringLiteral("%1 \"%2\" needs %3 x %4, has %5 x %6")
                           .arg(w->objectName(), text)
                           .arg(wanted)
                           .arg(w->fontMetrics().height())
                           .arg(have)
                           .arg(w->height());
        // No control reaches past the panel it lies on, but for the ecomap's agency lists,
        // which the design lets run past the panel's bottom edge.
        if (w->parentWidget() && !w->parentWidget()->rect().contains(w->geometry()) && w->objectName() != "ListBox1")
            clipped << QStringLiteral("%1 reaches past %2").arg(w->objectName(), w->parentWidget()->objectName());
    }
    if (!clipped.isEmpty()) // to be seen next to the test output
        h.window.grab().save(
            QStringLiteral("%1/clipped-%2x%3.png").arg(HARUNIRE_BINARY_DIR).arg(size.width()).arg(size.height()));
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("\n")));

    // One scale for everything: the enclosure buttons no larger than the button beside them.
    QVERIFY(h.find<QWidget>("Button13")->font().pixelSize() <= h.find<QWidget>("Button11")->font().pixelSize());
}

// Regression: the window opened at the screen's top-left.
void TestMainWindow::windowOpensCentred()
{
    Harness h;
    h.show();
    const QRect screen = h.window.screen()->availableGeometry();
    const QRect frame = h.window.frameGeometry();
    // The whole frame must lie on the available screen.
    QVERIFY(screen.contains(frame));
    // Each axis allows 1 pixel, for rounding when a difference is odd.
    QVERIFY2(qAbs(frame.center().x() - screen.center().x()) <= 1 && qAbs(frame.center().y() - screen.center().y()) <= 1,
             qPrintable(QStringLiteral("window at %1,%2 %3x%4 on %5x%6")
                            .arg(frame.x())
                            .arg(frame.y())
                            .arg(frame.width())
                            .arg(frame.height())
                            .arg(screen.width())
                            .arg(screen.height())));
}

void TestMainWindow::choosingAHouseholdDrawsItsGenogram()
{
    Harness h;
    h.t.insert("SETAI", {{"ID", 1}, {"SETAI_ID", 1}, {"NAME", "山田"}, {"DATE_D", QDate(2026, 12, 12)}});
    h.t.insert("CAST_D", {{"ID", 1},
                          {"CAST_ID", 1},
                          {"SETAI_ID", 1},
                          {"MAIN", 1},
                          {"CAST_SEL", 0},
                          {"PNT_X", 380},
                          {"PNT_Y", 450},
                          {"SEX", "男"},
                          {"NAME", "太郎"},
                          {"NAME_DISP", 1},
                          {"ZOKUGAR", "本人"}});
    h.t.insert("CAST_D", {{"ID", 2},
                          {"CAST_ID", 2},
                          {"SETAI_ID", 1},
                          {"CAST_SEL", 100},
                          {"PNT_X", 263},
                          {"PNT_Y", 260},
                          {"SEX", "男"},
                          {"NAME", "一郎"},
                          {"ZOKUGAR", "父親"}});
    h.show();
    h.chooseHousehold(0);
    // The stored DATE_D of 2026-12-12 is shown in era form.
    QCOMPARE(h.find<QLineEdit>("Regist_Date")->text(), QStringLiteral("令和08年12月12日"));
    const auto &members = h.window.state().genogram.members;
    QCOMPARE(members.size(), size_t(2));
    // Members keep insertion order, so index 1 is the father.
    QCOMPARE(members[1].name, QStringLiteral("一郎"));
    QCOMPARE(members[1].relationship, QStringLiteral("父親"));
    QCOMPARE(members[1].castId, 2);
    QCOMPARE(h.window.state().genogram.targetName(), QStringLiteral("太郎"));
    const QImage image = h.window.genogramView()->image();
    QCOMPARE(image.size(), QSize(750, 598));
    QCOMPARE(image.pixel(300, 285), 0xFF000000u); // the father's marriage line, drawn after the child in black
    QVERIFY(h.ui.errors.isEmpty());
}

void TestMainWindow::exportWritesTheWindowsPicture()
{
    Harness h;
    const int id = h.t.insertHousehold(QStringLiteral("山田"));
    h.t.insert("CAST_D", {{"ID", 2},
                          {"CAST_ID", 2},
                          {"SETAI_ID", id},
                          {"CAST_SEL", 200},
                          {"PNT_X", 463},
                          {"PNT_Y", 260},
                          {"SEX", "女"},
                          {"NAME", "花子"},
                          {"NAME_DISP", 1},
                          {"TYUSYAKU", "母"}});
    h.t.insert("KANKEI_SETAI", {{"SETAI_ID", id}, {"CAST_ID_1", 1}, {"CAST_ID_2", 2}, {"SEL", 2}});
    h.show();
    h.chooseHousehold(0);
    // The image is taken and converted to RGB32 before the database is released.
    const QImage shown = h.window.genogramView()->image().convertToFormat(QImage::Format_RGB32);
    h.releaseDatabase(); // the embedded engine lets one process at a time have the file

    const QString out = h.t.folder() + QStringLiteral("/genogram.png");
    // QProcess::execute returns the exit code, or a negative value if the program crashed or could
    // not start.
    QCOMPARE(QProcess::execute(QStringLiteral(HARUNIRE_BINARY_DIR "/harunire-export"),
                               {"--db", h.t.file(), "--household", QString::number(id), "--genogram", out}),
             0);
    const QImage written(out);
    QCOMPARE(written.size(), QSize(750, 598));
    const QString differences = Pixels::differences(written, shown, QStringLiteral("export-vs-window"));
    QVERIFY2(differences.isEmpty(), qPrintable(differences));
}

void TestMainWindow::exportRefusesWhatItCannotDraw_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("household");
    QTest::addColumn<QString>("picture");
    // Each row makes one thing wrong: household 42 does not exist, NONE.FDB is absent, and .tiff
    // is not a format the exporter writes.
    QTest::newRow("unknown household") << "DB/HARUNIRE.FDB"
                                       << "42"
                                       << "out.png";
    QTest::newRow("no database") << "DB/NONE.FDB"
                                 << "1"
                                 << "out.png";
    QTest::newRow("unknown format") << "DB/HARUNIRE.FDB"
                                    << "1"
                                    << "out.tiff";
}

void TestMainWindow::exportRefusesWhatItCannotDraw()
{
    QFETCH(QString, database);
    QFETCH(QString, household);
    QFETCH(QString, picture);
    TestDatabase t;
    t.insertHousehold(QStringLiteral("山田"));
    t.db().close();
    // Either picture alone, or both: an error leaves no file at all.
    const QStringList pictures[] = {
        {"--genogram", picture}, {"--ecomap", picture}, {"--genogram", "other.png", "--ecomap", picture}};
    for (const QStringList &what : pictures) {
        QProcess exporter;
        exporter.start(QStringLiteral(HARUNIRE_BINARY_DIR "/harunire-export"),
                       QStringList{"--db", database, "--household", household} + what);
        QVERIFY(exporter.waitForFinished());
        const QByteArray said = exporter.readAllStandardError();
        // A normal exit with code 1 separates a refusal from a crash; the standard error text is
        // the failure message.
        QVERIFY2(exporter.exitStatus() == QProcess::NormalExit && exporter.exitCode() == 1, said.constData());
        QVERIFY(!said.isEmpty());
        QVERIFY(!QFile::exists(t.folder() + "/" + picture));
        QVERIFY(!QFile::exists(t.folder() + "/other.png"));
    }
}

// Regression: a field counted UTF-16 units, so 31 letters and an emoji were cut inside
// the emoji and stored with a "?".
void TestMainWindow::fieldsCountCharactersAsTheDatabaseDoes()
{
    Harness h;
    h.show();
    // One emoji, which takes two UTF-16 units but counts as one character.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    auto *name = h.find<QLineEdit>("New_Name"); // a 32-character column
    // 31 + 1 = 32 characters fit the column, even though this is 33 UTF-16 units.
    name->insert(QString(31, u'a') + emoji);
    QCOMPARE(name->text(), QString(31, u'a') + emoji);
    name->clear();
    // 33 characters would overflow, so the whole insertion is refused and the field stays empty.
    name->insert(emoji.repeated(33)); // too long: refused whole, never cut
    QVERIFY(name->text().isEmpty());
    // 32 emoji are 64 UTF-16 units but exactly 32 characters, so they are accepted.
    name->insert(emoji.repeated(32));
    QCOMPARE(name->text(), emoji.repeated(32));
    auto *zip = h.find<QLineEdit>("Zip_Edit");
    zip->insert("123-4567");
    zip->insert("x");
    // Appending x to 123-4567 leaves the text unchanged.
    QCOMPARE(zip->text(), QString("123-4567"));
}

// A case database made by an older copy, or copied in, is closed to others at start.
void TestMainWindow::startMakesTheCaseDatabaseTheOwnersAlone()
{
    Harness h;
    // Group and others are given read access before start.
    QFile::setPermissions(h.t.file(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    h.show();
    // Masking out the current-user bits leaves only owner read and write, so group and other read
    // were removed.
    QCOMPARE(QFile::permissions(h.t.file()) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
    // The image folder is also closed to group and others.
    QCOMPARE(QFileInfo(h.t.folder() + "/image").permissions() & (QFile::ReadGroup | QFile::ReadOther),
             QFile::Permissions());
}

void TestMainWindow::firstStartOfTheDayBacksUp()
{
    {
        Harness h;
        h.show();
        // The backup carries the harness's today in its name. QTRY waits through the event loop,
        // since the backup comes after start-up.
        QTRY_VERIFY(QFile::exists(h.t.folder() + "/DB/backup/HARUNIRE-20261212.fbk"));
        QVERIFY(h.ui.errors.isEmpty());
    }
    // A backup that cannot be made is told once, and the window works on.
    Harness h;
    // A plain file where the backup folder belongs makes the backup fail.
    QFile(h.t.folder() + "/DB/backup").open(QIODevice::WriteOnly);
    h.t.insertHousehold("山田");
    h.show();
    // Regression: start-up waited for the backup with nothing on screen. The window is
    // shown and filled first; the backup's word comes later, through the event loop.
    QVERIFY(h.window.isVisible());
    QCOMPARE(h.households()->count(), 1);
    QVERIFY(h.ui.errors.isEmpty());
    // QTRY_COMPARE polls with events for up to 5 s while the backup's failure arrives.
    QTRY_COMPARE(h.ui.errors.size(), 1);
    QVERIFY(h.ui.errors.first().startsWith("今日のバックアップを作成できませんでした。"));
    h.createHousehold("佐藤");
    QCOMPARE(h.households()->count(), 2);
    // Closing after a change tries again and fails again, without telling it twice.
    h.window.close();
    QCOMPARE(h.ui.errors.size(), 1);
}

// Regression: the day's work was in no backup until the next day's start.
void TestMainWindow::closingAfterChangesBacksUpTheDaysWork()
{
    Harness h;
    h.t.insertHousehold("山田");
    h.show();
    const QString day = h.t.folder() + "/DB/backup/HARUNIRE-20261212.fbk";
    QTRY_VERIFY(QFile::exists(day));
    // The inode of the morning's backup.
    const ino_t morning = fileIdentity(day);
    // Closing without a change leaves the day's backup as it was.
    h.window.close();
    QCOMPARE(fileIdentity(day), morning);

    h.window.show();
    h.createHousehold("佐藤");
    h.window.close();
    // A close after a change writes a new file under the same name, so the inode differs.
    QVERIFY(fileIdentity(day) != morning);
    // The backup restores to both households, including the one created after start.
    QCOMPARE(householdsIn(day, h.t.folder()), QStringList({"山田", "佐藤"}));
    // Only the day's file remains; nothing temporary is left behind.
    QCOMPARE(QDir(h.t.folder() + "/DB/backup").entryList(QDir::Files), QStringList{"HARUNIRE-20261212.fbk"});
    QVERIFY(h.ui.errors.isEmpty());
}

// Closed at once, the start's backup is given up (or had just finished): nothing
// half-written stays, and nothing is reported later.
void TestMainWindow::closingDuringTheStartsBackupAbandonsIt()
{
    Harness h;
    h.show();
    h.window.close();
    // Processing events lets any pending report from the backup arrive before the checks.
    QCoreApplication::processEvents();
    const QStringList left = QDir(h.t.folder() + "/DB/backup").entryList(QDir::Files);
    QVERIFY2(left.isEmpty() || left == QStringList{"HARUNIRE-20261212.fbk"}, qPrintable(left.join(' ')));
    QVERIFY(h.ui.errors.isEmpty());
    QVERIFY(h.ui.informations.isEmpty());
}

void TestMainWindow::brokenDatabaseIsExplained_data()
{
    QTest::addColumn<QByteArray>("contents"); // empty: the first 4 KiB of a real database
    // The text is repeated 300 times so the file is large but holds no database.
    QTest::newRow("not a database") << QByteArray("これはデータベースではありません").repeated(300);
    QTest::newRow("cut short") << QByteArray();
}

// Regression: messages ended in the engine's English ("File size is less than expected").
void TestMainWindow::brokenDatabaseIsExplained()
{
    QFETCH(QByteArray, contents);
    Harness h;
    h.t.db().close();
    QFile file(h.t.file());
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The empty row truncates the real file to its first 4096 bytes.
    if (contents.isEmpty())
        contents = file.read(4096);
    file.resize(0);
    file.write(contents);
    file.close();
    h.show();
    QCOMPARE(h.ui.errors.size(), 1);
    // The second line of the message carries the Japanese explanation and points to DB/backup.
    const QStringList lines = h.ui.errors.first().split('\n');
    QVERIFY2(lines.value(1).contains("データベースファイルが壊れているか"), qPrintable(h.ui.errors.first()));
    QVERIFY(lines.value(1).contains("DB/backup"));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
