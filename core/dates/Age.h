#pragma once

#include <QDate>
#include <QDateTime>

// Whole years between two instants, a year counted as 365.25 days: the absolute difference
// in milliseconds divided, truncating, by 31,557,600,000. The one age rule of the program.
int ageInYears(const QDateTime &from, const QDateTime &to);

// The age of a person born on the given day (at its first moment) at the moment `now`;
// -1 when there is no birth date, or it lies after `now`.
int ageOn(const QDate &birthDay, const QDateTime &now);
