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

} // namespace Characters
