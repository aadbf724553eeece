/*
 * Builds the fixed-size date dialog and keeps its calendar as the one date being edited: the year
 * list, the typed-text field and the today button each only move the calendar, and only the accept
 * button copies the calendar's date into the caller's QDate and closes the dialog. Each showing
 * resets the calendar to the clock's today and refills the year list from yearTable, so the caller
 * must fill yearTable before showing the dialog.
 */
#include "DateSetDialog.h"

#include "Clock.h"
#include "Controls.h"
#include "Ui.h"
#include "dates/DateText.h"

#include <QCalendarWidget>
#include <QGraphicsDropShadowEffect>
#include <QListWidget>
#include <QToolButton>

DateSetDialog::DateSetDialog(QWidget *parent, Ui &ui, const Clock &clock, QDate &selectedDate)
    : QDialog(parent), m_ui(ui), m_clock(clock), m_selectedDate(selectedDate)
{
    setObjectName(QStringLiteral("TDateSet_Form"));
    setWindowTitle(QStringLiteral("日付設定"));
    // The controls below sit at fixed design rectangles, so the dialog's size is fixed too.
    setFixedSize(457, 502);

    using namespace Controls;
    m_calendar = place(new QCalendarWidget(this), "MonthCalendar", {12, 12, 260, 220});
    m_calendar->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);

    label(this, "Label3", QStringLiteral("対応表"), {284, 12, 160, 20});
    m_years = place(new QListWidget(this), "lstAdList", {284, 34, 160, 300});
    QFont mono = m_years->font();
    mono.setStyleHint(QFont::Monospace);
    m_years->setFont(mono);

    label(this, "Label4", QStringLiteral("直接入力"), {12, 246, 100, 20});
    m_input = place(new QLineEdit(this), "edtInputCal", {12, 268, 220, 26});
    // Dates are typed in ASCII; a Japanese input method would only get in the way.
    m_input->setAttribute(Qt::WA_InputMethodEnabled, false);
    auto *apply = place(new QToolButton(this), "Image1", {236, 268, 36, 26});
    apply->setText(QStringLiteral("→"));
    label(this, "Label2", QStringLiteral("入力例"), {12, 300, 60, 20});
    label(this, "Label1", QStringLiteral("1959/3/3、1959/3"), {72, 300, 200, 20});
    label(this, "Label5", QStringLiteral("S64/3/3、R2/3/3"), {72, 320, 200, 20});

    auto *accept = button(this, "ReBtn1", QStringLiteral("設　定"), {150, 440, 157, 44});
    auto *cancel = button(this, "ReBtnR1", QStringLiteral("キャンセル"), {316, 440, 128, 44});
    auto *today = button(this, "BtnG1", QStringLiteral("今日"), {12, 440, 128, 44});
    // Both stay hidden but keep their connections below, so showing them needs no further wiring.
    cancel->hide();
    today->hide();
    // Enter in the direct-input field converts its text and nothing more: no button may
    // take Enter as its own, or an unreadable date would close the dialog as accepted.
    for (QPushButton *button : {accept, cancel, today}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // The button families of the design: blue to accept, red to cancel, green for today.
    decorate(accept, 0xFF44A3FC, 0xFF2288EE, 0xFF21A5FF);
    decorate(cancel, 0xFFF82727, 0xFFE20909, 0xFFF82727);
    decorate(today, 0xFF66CC33, 0xFF53A62A, 0xFF67CD34);

    connect(m_years, &QListWidget::itemClicked, this, &DateSetDialog::jumpToChosenYear);
    connect(apply, &QToolButton::clicked, this, &DateSetDialog::convertTypedDate);
    connect(m_input, &QLineEdit::returnPressed, this, &DateSetDialog::convertTypedDate);
    connect(accept, &QPushButton::clicked, this, &DateSetDialog::acceptCalendarDate);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(today, &QPushButton::clicked, this, &DateSetDialog::showToday);
}

// Gives a button its colours, a soft inner highlight, a shadow and white text; hovering
// lightens the fill.
void DateSetDialog::decorate(QPushButton *button, QRgb fill, QRgb outline, QRgb hover)
{
    // QColor::name gives the #rrggbb form, so the alpha byte of each QRgb is dropped from the
    // style sheet.
    const auto hex = [](QRgb colour) { return QColor::fromRgba(colour).name(); };
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 2px solid %2; border-radius: 4px;"
                                         " color: white; }"
                                         "QPushButton:hover { background: %3; border: none; }")
                              .arg(hex(fill), hex(outline), hex(hover)));
    auto *shadow = new QGraphicsDropShadowEffect(button);
    // A dark grey at alpha 102 of 255, about 40 percent opaque.
    shadow->setColor(QColor(0x54, 0x54, 0x54, 102));
    shadow->setOffset(1.4, 1.4);
    shadow->setBlurRadius(4);
    button->setGraphicsEffect(shadow);
}

void DateSetDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs after the base handler on every showing, not only the first, so a reused dialog never
    // starts at an old date or a stale year list.
    startAtToday();
}

void DateSetDialog::startAtToday()
{
    setCalendar(m_clock.today());
    fillYearTable();
}

QDate DateSetDialog::calendarDate() const { return m_calendar->selectedDate(); }

void DateSetDialog::setCalendar(const QDate &date)
{
    m_calendar->setSelectedDate(date);
    // Turning the page as well keeps the shown month on the selected date when it lies in another
    // month.
    m_calendar->setCurrentPage(date.year(), date.month());
}

void DateSetDialog::fillYearTable()
{
    m_years->clear();
    // A zero or negative row count leaves the list empty instead of asking DateText for rows.
    if (yearTable.rows < 1)
        return;
    m_years->addItems(DateText::yearTable(yearTable.first, yearTable.descending, yearTable.rows, yearTable.withAges,
                                          m_clock.today()));
}

void DateSetDialog::jumpToChosenYear()
{
    const QListWidgetItem *row = m_years->currentItem();
    if (!row)
        return;
    // The row's first four characters become the year and the calendar's month is kept: with 1959
    // at the row's start and a March date selected the text is "1959/3". Text that does not parse
    // leaves the calendar as it was.
    const QString text = QStringLiteral("%1/%2").arg(row->text().left(4)).arg(calendarDate().month());
    if (const auto date = DateText::parse(text))
        setCalendar(*date);
}

void DateSetDialog::convertTypedDate()
{
    const QString text = m_input->text();
    // Blank or whitespace-only input is ignored without any message.
    if (text.trimmed().isEmpty())
        return;
    const auto date = DateText::parse(text);
    if (!date) {
        // The calendar keeps its date; the text stays for correcting.
        m_ui.information(
            QStringLiteral("「%1」は日付として読めません。\n入力例: 1959/3/3、1959/3、S64/3/3、R2/3/3").arg(text));
        return;
    }
    setCalendar(*date);
}

void DateSetDialog::acceptCalendarDate()
{
    // Written through the reference, so the caller's QDate holds the date once the dialog returns;
    // closing any other way leaves it untouched.
    m_selectedDate = calendarDate();
    accept();
}

void DateSetDialog::showToday() { setCalendar(m_clock.today()); }
