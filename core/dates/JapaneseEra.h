#pragma once

#include <QDate>
#include <QString>

// Dates in the Japanese imperial calendar, from ICU's Japanese calendar.
namespace JapaneseEra {

struct EraYear {
    QString era;  // "令和", "平成", …; empty for an invalid date
    int year = 0; // 1 for the era's first year
};

EraYear eraYearOf(const QDate &date);

// "令和08年12月12日": era name, two-digit era year, month and day; "" for an invalid date.
QString longDate(const QDate &date);

} // namespace JapaneseEra
