#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Legacy Japanese character sets, through ICU: the report's Shift_JIS for spreadsheets on
// Japanese office PCs, the mail's ISO-2022-JP.
namespace Encoding {

// The text in the named ICU character set ("windows-932", "ISO-2022-JP"); a character the
// set cannot hold becomes "?". No value when ICU cannot convert at all.
std::optional<QByteArray> encode(const QString &text, const char *charset);

} // namespace Encoding
