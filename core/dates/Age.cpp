#include "dates/Age.h"

#include <cstdlib>

int ageInYears(const QDateTime &from, const QDateTime &to)
{
    constexpr qint64 MillisecondsPerYear = 31'557'600'000LL;
    return int(std::llabs(from.msecsTo(to)) / MillisecondsPerYear);
}

int ageOn(const QDate &birthDay, const QDateTime &now)
{
    // A birth date still to come gives no age, not the years until it.
    if (!birthDay.isValid() || birthDay.startOfDay() > now)
        return -1;
    return ageInYears(birthDay.startOfDay(), now);
}
