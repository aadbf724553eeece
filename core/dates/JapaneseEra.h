#pragma once

#include <QDate>
#include <QString>

// Dates in the Japanese imperial calendar, from ICU's Japanese calendar.
namespace JapaneseEra {

// "令和08年12月12日": era name, two-digit era year, month and day; "" for an invalid date.
QString longDate(const QDate &date);

} // namespace JapaneseEra
