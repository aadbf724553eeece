/*
 * Converts text into legacy Japanese character sets through ICU. substitute first swaps look-alike
 * code points for the ones each set holds. convert then runs ICU twice, once to size the output
 * and once to fill it, with a callback that records each character it cannot map and writes "?" in
 * its place. encode keeps only the bytes.
 */
#include "Encoding.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <cstring>
#include <memory>
#include <utility>

namespace Encoding {

namespace {

using Pair = std::pair<char16_t, char16_t>;

// What each set holds instead of the characters that other systems' input methods type;
// one table per set, even where they agree today, since each follows its own set's
// mapping in ICU.
constexpr Pair ShiftJisForms[] = {
    {u'\u301C', u'\uFF5E'}, // 〜 → ～
    {u'\u2016', u'\u2225'}, // ‖ → ∥
    {u'\u2212', u'\uFF0D'}, // − → －
    {u'\u00A2', u'\uFFE0'}, // ¢ → ￠
    {u'\u00A3', u'\uFFE1'}, // £ → ￡
    {u'\u00AC', u'\uFFE2'}, // ¬ → ￢
    {u'\u2014', u'\u2015'}, // — → ―
};
constexpr Pair Iso2022JpForms[] = {
    {u'\u301C', u'\uFF5E'}, {u'\u2016', u'\u2225'}, {u'\u2212', u'\uFF0D'}, {u'\u00A2', u'\uFFE0'},
    {u'\u00A3', u'\uFFE1'}, {u'\u00AC', u'\uFFE2'}, {u'\u2014', u'\u2015'},
};

// Works one UTF-16 unit at a time; every table entry lies in the basic plane, so no surrogate pair
// is touched, and the copy taken by value is changed in place.
template <size_t N> QString replaced(QString text, const Pair (&table)[N])
{
    for (QChar &c : text)
        for (const auto &[typed, held] : table)
            if (c.unicode() == typed)
                c = QChar(held);
    return text;
}

// Records each character the converter cannot map, then writes the substitute as ICU would.
struct Losses {
    QList<char32_t> lost;
};

// ICU calls this for each character it cannot write. Only the three lossy reasons are recorded,
// each code point once, and ICU's own substitute callback then writes the "?" set in convert.
extern "C" void recordLoss(const void *context, UConverterFromUnicodeArgs *args, const UChar *codeUnits, int32_t length,
                           UChar32 codePoint, UConverterCallbackReason reason, UErrorCode *status)
{
    if (reason == UCNV_UNASSIGNED || reason == UCNV_ILLEGAL || reason == UCNV_IRREGULAR) {
        auto *losses = static_cast<Losses *>(const_cast<void *>(context));
        if (!losses->lost.contains(char32_t(codePoint)))
            losses->lost.append(char32_t(codePoint));
    }
    UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, codeUnits, length, codePoint, reason, status);
}

} // namespace

QString substitute(const QString &text, const char *charset)
{
    if (std::strcmp(charset, "windows-932") == 0)
        return replaced(text, ShiftJisForms);
    if (std::strcmp(charset, "ISO-2022-JP") == 0)
        return replaced(text, Iso2022JpForms);
    return text;
}

std::optional<Conversion> convert(const QString &original, const char *charset)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open(charset, &status), ucnv_close);
    if (U_FAILURE(status))
        return std::nullopt;
    ucnv_setSubstChars(converter.get(), "?", 1, &status);
    Losses losses;
    ucnv_setFromUCallBack(converter.get(), recordLoss, &losses, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    const QString text = substitute(original, charset);
    const auto *source = reinterpret_cast<const UChar *>(text.utf16());
    // Sizing pass: with no destination, ICU returns the byte count needed and sets
    // U_BUFFER_OVERFLOW_ERROR, which is expected here.
    const int32_t needed = ucnv_fromUChars(converter.get(), nullptr, 0, source, int32_t(text.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return std::nullopt;
    QByteArray bytes(needed, Qt::Uninitialized);
    // Reset, because ICU calls do nothing when handed a failing status such as the overflow above.
    status = U_ZERO_ERROR;
    losses.lost.clear(); // the sizing pass already met them once
    ucnv_fromUChars(converter.get(), bytes.data(), needed, source, int32_t(text.size()), &status);
    // The buffer holds exactly the needed bytes with no room for a terminator, so ICU's
    // not-terminated warning is accepted.
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        return std::nullopt;
    return Conversion{bytes, losses.lost};
}

std::optional<QByteArray> encode(const QString &text, const char *charset)
{
    auto conversion = convert(text, charset);
    if (!conversion)
        return std::nullopt;
    return std::move(conversion->bytes);
}

} // namespace Encoding
