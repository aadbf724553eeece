#pragma once

#include <QByteArray>
#include <QString>

// The text map a PDF carries for each embedded font: which characters each drawn glyph
// stands for, read back by text extraction, search and copying. Qt's PDF writer takes, for a
// glyph that several characters share, the lowest of them; in Japanese fonts that is the
// look-alike radical (⼭ U+2F2D for 山, ⽗ U+2F57 for 父), so a saved picture's names were
// not found by a search. The map is corrected from the font itself: of the characters that
// share the glyph, a unified ideograph or another ordinary character comes before radicals,
// compatibility ideographs and control characters.
namespace PdfTextMap {

// The PDF with its fonts' text maps corrected; the bytes as they were when nothing needs
// correcting or the document is not laid out as Qt writes it.
QByteArray corrected(const QByteArray &pdf);

// The PDF file corrected in place, written whole or not at all; false when it could not
// be read or written.
bool correctFile(const QString &path);

} // namespace PdfTextMap
