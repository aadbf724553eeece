#pragma once

#include <QString>

#include <ibase.h>

// The engine's own words for a failed client-library call (a status vector), line by line.
inline QString engineMessage(const ISC_STATUS *status)
{
    QString message;
    char buffer[512];
    const ISC_STATUS *vector = status;
    while (fb_interpret(buffer, sizeof buffer, &vector) > 0) {
        if (!message.isEmpty())
            message += u'\n';
        message += QString::fromLocal8Bit(buffer);
    }
    return message;
}
