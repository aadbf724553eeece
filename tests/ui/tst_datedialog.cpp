/*
 * Drives the date-setting dialog through each of the three birth-date buttons, scripting the
 * dialog from inside its modal run. The cases cover typed Western and era-style dates, invalid and
 * blank input, the year list, the close box, and Enter against the accept button. The Window
 * fixture builds a one-person household, selects that person and opens the add panel. pick
 * installs a script in ui.modal for a single button click and clears it afterwards. The static
 * helpers type and accept press the dialog's own buttons, and each test then checks the line edit
 * the dialog wrote to, or left alone.
 */
#include "DateSetDialog.h"
#include "WindowHarness.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QToolButton>

namespace {

// A household chosen, a person selected and the add panel open, so that all three
// birth-date buttons are on screen.
struct Window : WindowHarness {
    // The person is stored at (380, 450), and both clicks land 20 below that point. New_Btn is
    // clicked last, after the person is selected.
    Window()
    {
        t.insert("SETAI", {{"ID", 1}, {"SETAI_ID", 1}, {"NAME", "山田"}});
        t.insert("CAST_D", {{"ID", 1},
                            {"CAST_ID", 1},
                            {"SETAI_ID", 1},
                            {"CAST_SEL", 0},
                            {"PNT_X", 380},
                            {"PNT_Y", 450},
                            {"SEX", "男"},
                            {"B_DAY", QDate(2015, 4, 1)}});
        show();
        chooseHousehold(0);
        clickCanvas({380, 470});
        clickCanvas({380, 470}, Qt::RightButton);
        click("New_Btn");
    }
    // Runs the dialog of a date button with a script of what the person does in it.
    void pick(const char *button, const std::function<void(DateSetDialog &)> &script)
    {
        // The lambda captures script by reference, which holds only because ui.modal is reset
        // before pick returns. On a reference, dynamic_cast throws std::bad_cast if the dialog is
        // not a DateSetDialog.
        ui.modal = [&](QDialog &dialog) { script(dynamic_cast<DateSetDialog &>(dialog)); };
        click(button);
        // Reset so that no later dialog reaches a script whose reference has gone out of scope.
        ui.modal = nullptr;
    }
    static void type(DateSetDialog &dialog, const QString &text)
    {
        // setText sends no key events. The click on Image1 is what converts the text into the
        // calendar's date, and unreadable text adds one entry to ui.informations.
        dialog.findChild<QLineEdit *>("edtInputCal")->setText(text);
        QTest::mouseClick(dialog.findChild<QToolButton *>("Image1"), Qt::LeftButton);
    }
    static void accept(DateSetDialog &dialog)
    {
        // ReBtn1 is the only way these tests accept; Enter in the text field converts the text but
        // does not accept.
        QTest::mouseClick(dialog.findChild<QPushButton *>("ReBtn1"), Qt::LeftButton);
    }
};

} // namespace

class TestDateDialog : public QObject {
    Q_OBJECT
private slots:
    void eachCallerReceivesTheAcceptedDate_data();
    void eachCallerReceivesTheAcceptedDate();
    void typedDatesMoveTheCalendar();
    void yearTableAndItsRows();
    void cancellingLeavesTheField();
    void enterOnlyConvertsTheTypedText();
};

// Each row pairs a date button with the line edit that receives the accepted date.
void TestDateDialog::eachCallerReceivesTheAcceptedDate_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::newRow("new household") << "Image13"
                                   << "New_Seinengappi";
    QTest::newRow("new member") << "Image5"
                                << "Tuika_Seinengappi";
    QTest::newRow("member details") << "Image25"
                                    << "SEINENGAPPI";
}

void TestDateDialog::eachCallerReceivesTheAcceptedDate()
{
    QFETCH(QString, button);
    QFETCH(QString, field);
    Window w;
    auto *edit = w.find<QLineEdit>(qPrintable(field));
    w.pick(qPrintable(button), [](DateSetDialog &dialog) { Window::accept(dialog); });
    // Accepting without typing writes the calendar's starting date, the harness's today, in
    // zero-padded yyyy/MM/dd form.
    QCOMPARE(edit->text(), QString("2026/12/12")); // untouched: today
    // The accepted date is also kept in the window's state.
    QCOMPARE(w.window.state().selectedDate, QDate(2026, 12, 12));
    w.pick(qPrintable(button), [](DateSetDialog &dialog) {
        Window::type(dialog, "1959/3/3");
        Window::accept(dialog);
    });
    // The typed 1959/3/3 comes back padded as 1959/03/03.
    QCOMPARE(edit->text(), QString("1959/03/03"));
    // Two picks must mean exactly two modal runs; a second dialog opened by one click would raise
    // the count.
    QCOMPARE(w.ui.modals, 2);
}

void TestDateDialog::typedDatesMoveTheCalendar()
{
    Window w;
    w.pick("Image25", [&](DateSetDialog &dialog) {
        QCOMPARE(dialog.windowTitle(), QString("日付設定"));
        QCOMPARE(dialog.calendarDate(), QDate(2026, 12, 12));
        // The two era inputs fix each era's first year: R2/3/3 gives 2020, so R1 is 2019; S64/3/3
        // gives 1989, so S1 is 1926.
        Window::type(dialog, "R2/3/3");
        QCOMPARE(dialog.calendarDate(), QDate(2020, 3, 3));
        Window::type(dialog, "S64/3/3");
        QCOMPARE(dialog.calendarDate(), QDate(1989, 3, 3));
        // Text that is no date: a message, and the calendar keeps its date.
        Window::type(dialog, "2023/2/29");
        QCOMPARE(dialog.calendarDate(), QDate(1989, 3, 3));
        QCOMPARE(w.ui.informations.size(), 1);
        QVERIFY(w.ui.informations.front().contains("2023/2/29"));
        Window::type(dialog, "   "); // empty input is ignored
        QCOMPARE(dialog.calendarDate(), QDate(1989, 3, 3));
        Window::accept(dialog);
    });
    // The field gets the last date the calendar took, not the rejected text.
    QCOMPARE(w.find<QLineEdit>("SEINENGAPPI")->text(), QString("1989/03/03"));
}

void TestDateDialog::yearTableAndItsRows()
{
    Window w;
    w.pick("Image5", [](DateSetDialog &dialog) {
        auto *years = dialog.findChild<QListWidget *>("lstAdList");
        // Twenty rows, one year each, counting down from 2027 in row 0 to 2008 in row 19.
        QCOMPARE(years->count(), 20);
        QCOMPARE(years->item(0)->text(), QString("2027 ⇒ 令9    0歳"));
        QCOMPARE(years->item(19)->text().left(4), QString("2008"));
        // Picking a row keeps the calendar's month in the picked year.
        Window::type(dialog, "2020/6/15");
        // Row 17 is 2027 − 17 = 2010.
        QListWidgetItem *row = years->item(17); // 2010
        // The click goes to the viewport at the row's centre, where a user's click would arrive.
        QTest::mouseClick(years->viewport(), Qt::LeftButton, {}, years->visualItemRect(row).center());
        QCOMPARE(dialog.calendarDate().year(), 2010);
        QCOMPARE(dialog.calendarDate().month(), 6);
        QVERIFY(!dialog.findChild<QPushButton *>("ReBtnR1")->isVisible());
        QVERIFY(!dialog.findChild<QPushButton *>("BtnG1")->isVisible());
        Window::accept(dialog);
    });
    // The result 2010/06/01 keeps the picked year and the month 6 typed before, but not the day
    // 15.
    QCOMPARE(w.find<QLineEdit>("Tuika_Seinengappi")->text(), QString("2010/06/01"));
}

void TestDateDialog::cancellingLeavesTheField()
{
    Window w;
    auto *edit = w.find<QLineEdit>("New_Seinengappi");
    edit->setText("2001/01/01");
    w.pick("Image13", [](DateSetDialog &dialog) {
        Window::type(dialog, "1959/3/3");
        dialog.close(); // the close box
    });
    // The close box rejects, so the field keeps its text and no selectedDate is recorded; QDate()
    // is the null date.
    QCOMPARE(edit->text(), QString("2001/01/01"));
    QCOMPARE(w.window.state().selectedDate, QDate());
}

// Regression: Enter on text that is no date showed the message and then closed the dialog
// as accepted, writing today's date over the field.
void TestDateDialog::enterOnlyConvertsTheTypedText()
{
    Window w;
    auto *field = w.find<QLineEdit>("New_Seinengappi");
    field->setText("2001/01/01");
    w.pick("Image13", [&](DateSetDialog &dialog) {
        auto *input = dialog.findChild<QLineEdit *>("edtInputCal");
        input->setFocus();
        input->setText("2023/2/29");
        // Return on an impossible date must show the message and nothing more.
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(w.ui.informations.size(), 1);
        QVERIFY(dialog.isVisible());
        // result() staying Rejected shows that Enter did not accept.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // A readable date is converted by Enter, and still only 設定 accepts it.
        input->setText("H1/1/8");
        // Key_Enter is the keypad key, so both Return and Enter are covered.
        QTest::keyClick(input, Qt::Key_Enter);
        QCOMPARE(dialog.calendarDate(), QDate(1989, 1, 8));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    });
    // The script ended without accepting, so the field still holds its earlier text.
    QCOMPARE(field->text(), QString("2001/01/01"));
    w.pick("Image13", [&](DateSetDialog &dialog) {
        auto *input = dialog.findChild<QLineEdit *>("edtInputCal");
        input->setText("H1/1/8");
        // Return converts first; ReBtn1 then accepts the converted date.
        QTest::keyClick(input, Qt::Key_Return);
        Window::accept(dialog);
    });
    QCOMPARE(field->text(), QString("1989/01/08"));
}

QTEST_MAIN(TestDateDialog)
#include "tst_datedialog.moc"
