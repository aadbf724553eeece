// Any text typed into a date field: the reader either finds a real day or none, never
// anything else, and a day it finds reads back the same when written as the dialog does.
#include "dates/DateText.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto date = DateText::parse(text);
    if (date) {
        if (!date->isValid())
            std::abort();
        const auto again = DateText::parse(date->toString(QStringLiteral("yyyy/MM/dd")));
        if (!again || *again != *date)
            std::abort();
        (void)DateText::eraText(*date);
    }
    return 0;
}
