#include "Encoding.h"

#include <unicode/ucnv.h>

#include <memory>

namespace Encoding {

std::optional<QByteArray> encode(const QString &text, const char *charset)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open(charset, &status), ucnv_close);
    if (U_FAILURE(status))
        return std::nullopt;
    ucnv_setSubstChars(converter.get(), "?", 1, &status);
    const auto *source = reinterpret_cast<const UChar *>(text.utf16());
    const int32_t needed = ucnv_fromUChars(converter.get(), nullptr, 0, source, int32_t(text.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return std::nullopt;
    QByteArray bytes(needed, Qt::Uninitialized);
    status = U_ZERO_ERROR;
    ucnv_fromUChars(converter.get(), bytes.data(), needed, source, int32_t(text.size()), &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        return std::nullopt;
    return bytes;
}

} // namespace Encoding
