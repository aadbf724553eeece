#pragma once

#include <QDate>
#include <QDateTime>
#include <QDialog>

class Clock;
class QCalendarWidget;
class QLineEdit;
class QListWidget;
class QPushButton;
class Ui;

// "日付設定": picks a date on a month calendar, from a table of years with their era years
// and ages, or from typed text in Western or era form. Accepting stores the calendar's
// date in SelectedDate.
class DateSetDialog : public QDialog {
    Q_OBJECT
public:
    DateSetDialog(QWidget *parent, Ui &ui, const Clock &clock, QDate &selectedDate);

    // The year table, set by the caller before the dialog is shown.
    struct YearTable {
        QDateTime first;         // the first row
        bool descending = false; // each row 12 months earlier, instead of later
        int rows = 0;
        bool withAges = false;
    };
    YearTable yearTable;

    // The dialog's first showing: the calendar at today and the year table filled.
    void startAtToday();
    QDate calendarDate() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillYearTable();
    void jumpToChosenYear();
    void convertTypedDate();
    void acceptCalendarDate();
    void showToday();
    static void decorate(QPushButton *button, QRgb fill, QRgb outline, QRgb hover);
    void setCalendar(const QDate &date);

    Ui &m_ui;
    const Clock &m_clock;
    QDate &m_selectedDate;
    QCalendarWidget *m_calendar;
    QListWidget *m_years;
    QLineEdit *m_input;
};
