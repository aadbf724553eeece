// Any values in a report line: the record has every field quoted, so splitting it as a
// spreadsheet does gives the values back (a value that would be a formula with its
// leading '), and encoding it never fails.
#include "output/CsvReport.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Splits one record as a spreadsheet reads it: quoted fields, "" for a quote inside.
QStringList fieldsOf(const QString &record)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < record.size(); ++i) {
        const QChar c = record.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < record.size() && record.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields << field;
            field.clear();
        } else {
            std::abort(); // text outside quotes
        }
    }
    fields << field;
    return fields;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList values = text.split(u'\x1f');
    const CsvReport::Line line{CsvReport::Kind::HouseholdAgency, values};
    QStringList expected = values;
    for (QString &value : expected)
        if (!value.isEmpty() && QStringLiteral("=+-@\t\r").contains(value.front()))
            value.prepend(u'\'');
    const QStringList back = fieldsOf(CsvReport::record(line));
    if (back != expected)
        std::abort();
    const QByteArray bytes = CsvReport::encode({line});
    if (!bytes.endsWith("\r\n"))
        std::abort();
    return 0;
}
