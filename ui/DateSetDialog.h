#pragma once

#include <QDate>
#include <QDateTime>
#include <QDialog>

class Clock;
class QCalendarWidget;
class QLineEdit;
class QListWidget;
class Ui;

// "日付設定": picks a date on a month calendar, from a table of years with their era years
// and ages, or from typed text in Western or era form. Accepting stores the calendar's
// date in SelectedDate.
class DateSetDialog : public QDialog {
    Q_OBJECT
public:
    DateSetDialog(QWidget *parent, Ui &ui, const Clock &clock, QDate &selectedDate);

    // Set by the caller before the dialog is shown.
    QDateTime NEN_Top; // the first row of the year table
    int Sel = 0;       // 0: each row 12 months later; otherwise 12 months earlier
    int Set_Count = 0; // rows of the year table
    int Nenrei = 0;    // 1: the rows show ages

    // The dialog's first showing: the calendar at today and the year table filled.
    void FormActivate();
    QDate calendarDate() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FillAdList();
    void JumpToAdYear();
    void Image1Click();
    void ReBtn1Click();
    void BtnG1Click();
    void DecorateButtons(const QString &prefix, QRgb fill, QRgb outline, QRgb hover);
    void setCalendar(const QDate &date);

    Ui &m_ui;
    const Clock &m_clock;
    QDate &m_selectedDate;
    QCalendarWidget *m_calendar;
    QListWidget *m_years;
    QLineEdit *m_input;
};
