#include "dates/JapaneseEra.h"

#include <unicode/calendar.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <memory>

namespace JapaneseEra {

namespace {

const icu::Locale &japaneseCalendarLocale()
{
    static const icu::Locale locale("ja_JP@calendar=japanese");
    return locale;
}

// ICU counts time in milliseconds since the epoch; noon keeps the day clear of any
// time-zone edge.
UDate toUDate(const QDate &date) { return UDate(QDateTime(date, QTime(12, 0), Qt::UTC).toMSecsSinceEpoch()); }

QString format(const QDate &date, const char16_t *pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat formatter(icu::UnicodeString(pattern), japaneseCalendarLocale(), status);
    if (U_FAILURE(status))
        return {};
    formatter.adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
    icu::UnicodeString text;
    formatter.format(toUDate(date), text);
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace

EraYear eraYearOf(const QDate &date)
{
    if (!date.isValid())
        return {};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(icu::TimeZone::createTimeZone("UTC"), japaneseCalendarLocale(), status));
    if (U_FAILURE(status))
        return {};
    calendar->setTime(toUDate(date), status);
    const int year = calendar->get(UCAL_YEAR, status);
    if (U_FAILURE(status))
        return {};
    // The era's name comes from ICU's Japanese names; its year is taken as a number, since
    // the formatter writes the first year as "元".
    return {format(date, u"GGGG"), year};
}

QString longDate(const QDate &date)
{
    const EraYear era = eraYearOf(date);
    if (era.era.isEmpty())
        return {};
    // Before the first era (大化, 645) ICU counts the first era's years backwards; such a
    // year is shown as the Western year it is.
    const bool beforeEras = era.year < 1;
    return QStringLiteral("%1%2年%3月%4日")
        .arg(beforeEras ? QString() : era.era)
        .arg(beforeEras ? date.year() : era.year, 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

} // namespace JapaneseEra
