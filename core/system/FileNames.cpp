/*
 * Makes a name fit for a file name in one pass over its characters, then fixes its first one.
 */
#include "system/FileNames.h"

namespace FileNames {

QString safe(const QString &name)
{
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name) {
        const bool control = c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
                             c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
        safe += control || refused.contains(c) ? QLatin1Char('_') : c;
    }
    // Only the first character is replaced: "..x" becomes "_.x", and "-" alone becomes "_".
    if (safe.startsWith(QLatin1Char('.')) || safe.startsWith(QLatin1Char('-')))
        safe[0] = QLatin1Char('_');
    return safe;
}

} // namespace FileNames
