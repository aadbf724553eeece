#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Legacy Japanese character sets, through ICU: the report's Shift_JIS for spreadsheets on
// Japanese office PCs, the mail's ISO-2022-JP.
namespace Encoding {

// The text in the named ICU character set ("windows-932", "ISO-2022-JP"), after
// `substitute`; a character the set cannot hold becomes "?". No value when ICU cannot
// convert at all.
std::optional<QByteArray> encode(const QString &text, const char *charset);

// A conversion and what it could not carry.
struct Conversion {
    QByteArray bytes;
    // The characters the set cannot hold (each written as "?"), once each, in the order
    // they first appear.
    QList<char32_t> lost;
};
std::optional<Conversion> convert(const QString &text, const char *charset);

// The text with every character that the set holds under a look-alike code point replaced
// by that code point. Input methods on Linux and macOS type 〜 (U+301C WAVE DASH), −, ‖,
// ¢, £, ¬ and — where Windows has ～ (U+FF5E), －, ∥, ￠, ￡, ￢ and ―; code page 932 and
// ICU's ISO-2022-JP hold only the latter, and would lose the former.
QString substitute(const QString &text, const char *charset);

} // namespace Encoding
