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
UDate toUDate(const QDate &date)
{
    return UDate(QDateTime(date, QTime(12, 0), Qt::UTC).toMSecsSinceEpoch());
}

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

QString longDate(const QDate &date)
{
    if (!date.isValid())
        return {};
    return format(date, u"GGGGyy年MM月dd日");
}

} // namespace JapaneseEra
