#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// Dates typed by a person, in Western or Japanese era form, and the year table of the
// date dialog.
namespace DateText {

// Reads "1959/3/3", "1959/3" (the first of the month), "1959-03-03", "1959年3月3日",
// "S64/3/3" and "r2/3/3" (era initials M, T, S, H, R in either case), "昭和64年1月7日",
// "令和元年5月1日"; full-width digits, letters and slashes too. A year past its era's end
// counts on, as Japanese offices do (H32 = 2020). No value for text that is no date or a
// day that does not exist.
std::optional<QDate> parse(const QString &text);

// The date in a date field ("yyyy/mm/dd" as the date dialog writes it, or any form that
// `parse` reads). An empty field gives an invalid date; other text that is no date throws
// InputError naming the field.
QDate fieldDate(const QString &text, const QString &fieldLabel);

// "令6": the first character of the era name and the year within the era, unpadded.
QString eraText(const QDate &date);

// The rows of the year table: `rows` rows from `first`, each 12 months later or (descending)
// earlier, "2024 ⇒ 令6", with the age on `today` when asked ("2024 ⇒ 令6    1歳").
QStringList yearTable(const QDateTime &first, bool descending, int rows, bool withAges, const QDate &today);

} // namespace DateText
