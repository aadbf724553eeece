#pragma once

#include <QString>

#include <algorithm>

// Text lengths as the database counts them: in characters (code points), a surrogate pair
// being one, and never cut inside one.
namespace Characters {

inline qsizetype count(const QString &text)
{
    return text.size() - std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isHighSurrogate(); });
}

// The first `n` characters.
inline QString left(const QString &text, qsizetype n)
{
    qsizetype units = 0;
    for (qsizetype taken = 0; taken < n && units < text.size(); ++taken)
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return text.left(units);
}

// The text with its tabs and line breaks as spaces: a name drawn on one line beside its
// symbol, whatever program stored it.
inline QString onOneLine(QString text)
{
    for (QChar &c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator || c == QChar(0x85))
            c = u' ';
    return text;
}

} // namespace Characters
