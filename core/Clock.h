#pragma once

#include <QDateTime>

// The one source of today's date and time. Tests fix it; everything that shows or
// stores "today" (ages, registration dates, the date dialog) reads it.
class Clock {
public:
    QDateTime now() const { return m_fixed.isValid() ? m_fixed : QDateTime::currentDateTime(); }
    QDate today() const { return now().date(); }
    void setFixed(const QDateTime &moment) { m_fixed = moment; }

private:
    QDateTime m_fixed;
};
