/*
 * Rewrites the ToUnicode maps in a PDF so that copied text reads as ordinary characters. Where a
 * map entry is a look-alike form and the installed font of the same PostScript name gives it the
 * same glyph as a better-ranked character, the entry is changed to that character. `corrected`
 * finds the last cross-reference table, splits the file into objects by offset, and pairs each
 * /ToUnicode reference with the /BaseFont of the same object. It then builds a glyph table once
 * per font, parses, corrects and rewrites each map, and reassembles the file with a new table. Any
 * structure it does not expect returns the input unchanged.
 */
#include "output/PdfTextMap.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QRawFont>
#include <QRegularExpression>
#include <QSaveFile>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>

namespace PdfTextMap {

namespace {

// How well a character stands for a glyph: 0 a unified ideograph, 1 any other ordinary
// character, 2 a form that only looks like one (radicals, compatibility ideographs) or a
// control character.
int rank(char32_t c)
{
    // C0 and C1 control characters rank 2.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        return 2;
    // The CJK radical blocks (2E80–2FDF) and the two compatibility-ideograph blocks rank 2.
    if ((c >= 0x2E80 && c <= 0x2FDF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x2F800 && c <= 0x2FA1F))
        return 2;
    // Unified ideographs: Extension A, the main block, and the supplementary ideographic planes up
    // to 323AF.
    if ((c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x20000 && c <= 0x323AF))
        return 0;
    return 1;
}

// The installed font of that PostScript name, as the writer embedded it.
std::optional<QRawFont> fontNamed(const QByteArray &postscriptName)
{
    // fontconfig lists the fonts whose PostScript name matches, asking only for family and style;
    // the first match is used.
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8 *>(postscriptName.constData()));
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, nullptr);
    FcFontSet *fonts = FcFontList(nullptr, pattern, objects);
    std::optional<QRawFont> found;
    FcChar8 *family = nullptr;
    FcChar8 *style = nullptr;
    if (fonts && fonts->nfont > 0 && FcPatternGetString(fonts->fonts[0], FC_FAMILY, 0, &family) == FcResultMatch) {
        QFont font;
        font.setFamily(QString::fromUtf8(reinterpret_cast<const char *>(family)));
        if (FcPatternGetString(fonts->fonts[0], FC_STYLE, 0, &style) == FcResultMatch)
            font.setStyleName(QString::fromUtf8(reinterpret_cast<const char *>(style)));
        // A size is needed only to create the QRawFont; glyph lookup is what it is used for here.
        font.setPixelSize(12);
        const QRawFont raw = QRawFont::fromFont(font);
        if (raw.isValid())
            found = raw;
    }
    // The font set, object set and pattern are freed whether or not a font was found.
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

// For each glyph of the font that several characters share, the character that stands
// for it best (lowest rank, then lowest code point).
using BestCharacters = QHash<quint32, char32_t>;

// The glyph of each character from `first` up to `last`, looked up in one call where the
// font gives one glyph per character (it drops some special characters: such a stretch is
// halved until it does).
void glyphsOf(const QRawFont &font, char32_t first, char32_t last, std::vector<std::pair<char32_t, quint32>> &glyphs)
{
    QString text;
    // Characters above FFFF are appended as surrogate pairs.
    for (char32_t c = first; c <= last; ++c)
        text.append(QString::fromUcs4(&c, 1));
    const QList<quint32> found = font.glyphIndexesForString(text);
    // Example: for 8 characters where the font drops one, 7 ≠ 8, so the stretch splits into 4 + 4
    // and keeps splitting until the dropped character stands alone.
    if (found.size() == qsizetype(last - first + 1)) {
        for (char32_t c = first; c <= last; ++c)
            glyphs.emplace_back(c, found[qsizetype(c - first)]);
        return;
    }
    // A single character that does not give exactly one glyph is left out of the table.
    if (first == last)
        return;
    const char32_t middle = first + (last - first) / 2;
    glyphsOf(font, first, middle, glyphs);
    glyphsOf(font, middle + 1, last, glyphs);
}

BestCharacters bestCharacters(const QRawFont &font)
{
    // The Basic Multilingual Plane without surrogates, and the ideographic planes.
    std::vector<std::pair<char32_t, quint32>> glyphs;
    // The surrogate range D800–DFFF holds no characters, and FFFE/FFFF are left out.
    glyphsOf(font, 0x1, 0xD7FF, glyphs);
    glyphsOf(font, 0xE000, 0xFFFD, glyphs);
    glyphsOf(font, 0x20000, 0x323AF, glyphs);
    BestCharacters best;
    for (const auto &[c, glyph] : glyphs) {
        // Glyph 0 is the font's missing-glyph mark, so characters the font lacks never compete.
        if (glyph == 0)
            continue;
        const auto it = best.find(glyph);
        if (it == best.end())
            best.insert(glyph, c);
        else if (rank(c) < rank(*it))
            *it = c;
    }
    return best;
}

// Per font name for the life of the program: the table costs a pass over the font's
// characters.
struct FontTables {
    std::mutex mutex;
    std::map<QByteArray, std::optional<std::pair<QRawFont, BestCharacters>>> byName;
};

const std::optional<std::pair<QRawFont, BestCharacters>> &tablesFor(const QByteArray &postscriptName)
{
    // A font that cannot be found is also stored, as an empty entry, so it is not searched for
    // again.
    static FontTables tables;
    const std::lock_guard lock(tables.mutex);
    auto it = tables.byName.find(postscriptName);
    if (it == tables.byName.end()) {
        std::optional<std::pair<QRawFont, BestCharacters>> entry;
        if (const auto font = fontNamed(postscriptName))
            entry.emplace(*font, bestCharacters(*font));
        it = tables.byName.emplace(postscriptName, std::move(entry)).first;
    }
    // The returned reference stays valid because std::map nodes do not move on insertion and
    // entries are never erased.
    return it->second;
}

QString fromHex(const QByteArray &hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex);
    QString text;
    // Bytes are read as big-endian UTF-16 units; an odd trailing byte is dropped. Example: "4E00"
    // gives U+4E00.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(char16_t((uchar(bytes[i]) << 8) | uchar(bytes[i + 1]))));
    return text;
}

QByteArray toHex(const QString &text)
{
    QByteArray hex;
    for (const QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex;
}

// The code → text pairs of a ToUnicode CMap, or nothing when it is not one Qt writes.
std::optional<std::map<uint, QString>> readMap(const QByteArray &cmap)
{
    std::map<uint, QString> map;
    // The lazy match ends each section at the end keyword that matches its own begin.
    static const QRegularExpression section(QStringLiteral("begin(bfchar|bfrange)(.*?)end\\1"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression token(QStringLiteral("<([0-9A-Fa-f]*)>|\\[|\\]"));
    const QString text = QString::fromLatin1(cmap);
    for (auto sections = section.globalMatch(text); sections.hasNext();) {
        const auto s = sections.next();
        const bool range = s.captured(1) == QLatin1String("bfrange");
        QStringList tokens;
        for (auto tokensFound = token.globalMatch(s.captured(2)); tokensFound.hasNext();)
            tokens << tokensFound.next().captured(0);
        qsizetype i = 0;
        auto hexAt = [&](qsizetype k) { return tokens.value(k).mid(1, tokens.value(k).size() - 2).toLatin1(); };
        while (i < tokens.size()) {
            if (!range) {
                // An odd number of tokens in a bfchar section rejects the whole map, so the PDF is
                // left as it was.
                if (i + 1 >= tokens.size())
                    return std::nullopt;
                map[hexAt(i).toUInt(nullptr, 16)] = fromHex(hexAt(i + 1));
                i += 2;
                continue;
            }
            if (i + 2 >= tokens.size())
                return std::nullopt;
            const uint low = hexAt(i).toUInt(nullptr, 16);
            const uint high = hexAt(i + 1).toUInt(nullptr, 16);
            // A reversed range, or one of more than 65536 codes, rejects the map.
            if (high < low || high - low > 0xFFFF)
                return std::nullopt;
            // In array form, each code from `low` takes the next string until "]", which is then
            // skipped.
            if (tokens[i + 2] == QLatin1String("[")) {
                i += 3;
                for (uint code = low; i < tokens.size() && tokens[i] != QLatin1String("]"); ++i, ++code)
                    map[code] = fromHex(hexAt(i));
                ++i;
            } else {
                // Otherwise the last UTF-16 unit is incremented per code. Example: <0005> <0007>
                // <4E00> maps 5 → 4E00, 6 → 4E01, 7 → 4E02.
                QString first = fromHex(hexAt(i + 2));
                for (uint code = low; code <= high; ++code) {
                    map[code] = first;
                    if (!first.isEmpty())
                        first.back() = QChar(char16_t(first.back().unicode() + 1));
                }
                i += 3;
            }
        }
    }
    return map;
}

QByteArray writeMap(const std::map<uint, QString> &map)
{
    // The header declares a two-byte code space, 0000–FFFF, which is why codes are written as four
    // hex digits.
    QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    auto it = map.begin();
    while (it != map.end()) {
        // At most 100 pairs to a section.
        QByteArray pairs;
        int count = 0;
        // Every entry, including those that came from ranges, is written as a single bfchar pair.
        // Example: 250 entries give sections of 100, 100 and 50.
        for (; it != map.end() && count < 100; ++it, ++count)
            pairs += '<' + QByteArray::number(it->first, 16).rightJustified(4, '0').toUpper() + "> <" +
                     toHex(it->second) + ">\n";
        cmap += QByteArray::number(count) + " beginbfchar\n" + pairs + "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return cmap;
}

// Replaces look-alikes in the map; true when anything changed.
bool correctMap(std::map<uint, QString> &map, const BestCharacters &best, const QRawFont &font)
{
    bool changed = false;
    for (auto &[code, text] : map) {
        const QList<uint> characters = text.toUcs4();
        // Only entries that are one character of rank 2 are candidates; multi-character entries
        // are kept as they are.
        if (characters.size() != 1 || rank(characters[0]) < 2)
            continue;
        const char32_t c = characters[0];
        const QList<quint32> glyph = font.glyphIndexesForString(QString::fromUcs4(&c, 1));
        if (glyph.size() != 1)
            continue;
        const auto better = best.constFind(glyph[0]);
        // If, for example, a radical form shares its glyph with a unified ideograph, the entry
        // becomes the ideograph, since its rank is lower.
        if (better != best.cend() && rank(*better) < rank(c)) {
            text = QString::fromUcs4(&*better, 1);
            changed = true;
        }
    }
    return changed;
}

// A PDF name with its #xx escapes resolved, without a subset's "ABCDEF+" tag.
QByteArray postscriptName(QByteArray name)
{
    // Example: "A#20B" becomes "A B". The next search starts after the byte just inserted.
    for (qsizetype i = name.indexOf('#'); i >= 0 && i + 2 < name.size(); i = name.indexOf('#', i + 1))
        name.replace(i, 3, QByteArray::fromHex(name.mid(i + 1, 2)));
    // The six capital letters and "+" that mark a subset are removed.
    static const QRegularExpression tag(QStringLiteral("^[A-Z]{6}\\+"));
    return QString::fromLatin1(name).remove(tag).toLatin1();
}

struct Object {
    int number = 0;
    qsizetype offset = 0;
    QByteArray bytes; // from "N 0 obj" up to the next object or the cross-reference table
};

// The stream data of an object, inflated, or nothing when it cannot be read.
std::optional<QByteArray> streamOf(const Object &object, const std::map<int, const Object *> &byNumber)
{
    const QByteArray &bytes = object.bytes;
    // The dictionary is everything before the first "stream" keyword.
    const qsizetype start = bytes.indexOf("stream");
    if (start < 0)
        return std::nullopt;
    const QByteArray dictionary = bytes.left(start);
    // /Length may be a number or a reference "N 0 R" to an object that holds the number.
    static const QRegularExpression lengthKey(QStringLiteral("/Length\\s+(\\d+)(\\s+0\\s+R)?"));
    const auto length = lengthKey.match(QString::fromLatin1(dictionary));
    if (!length.hasMatch())
        return std::nullopt;
    qsizetype size = length.captured(1).toLongLong();
    // For a reference, the length is read from the referenced object's body, "obj <n> endobj".
    if (length.hasCaptured(2)) {
        const auto it = byNumber.find(int(size));
        if (it == byNumber.end())
            return std::nullopt;
        static const QRegularExpression value(QStringLiteral("obj\\s+(\\d+)\\s+endobj"));
        const auto direct = value.match(QString::fromLatin1(it->second->bytes));
        if (!direct.hasMatch())
            return std::nullopt;
        size = direct.captured(1).toLongLong();
    }
    qsizetype dataStart = start + 6;
    // The end of line after "stream" is either CR LF or LF and is not part of the data.
    if (bytes.mid(dataStart, 2) == "\r\n")
        dataStart += 2;
    else if (bytes.mid(dataStart, 1) == "\n")
        dataStart += 1;
    // A stream reaching past its object's bytes is treated as unreadable.
    if (dataStart + size > bytes.size())
        return std::nullopt;
    QByteArray data = bytes.mid(dataStart, size);
    if (dictionary.contains("/FlateDecode")) {
        // qUncompress takes the zlib stream after a 4-byte size hint; it grows past a wrong one.
        const quint32 hint = quint32(std::min<qsizetype>(size * 8 + 1024, 1 << 24));
        QByteArray framed(4, '\0');
        framed[0] = char(hint >> 24);
        framed[1] = char(hint >> 16);
        framed[2] = char(hint >> 8);
        framed[3] = char(hint);
        data = qUncompress(framed + data);
        if (data.isEmpty())
            return std::nullopt;
    } else if (dictionary.contains("/Filter")) {
        return std::nullopt;
    }
    return data;
}

} // namespace

QByteArray corrected(const QByteArray &pdf)
{
    // The cross-reference table that the last startxref points at: one section from 0.
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (startxref < 0)
        return pdf;
    // The offset is the first line after the startxref keyword.
    const qsizetype xref = pdf.mid(startxref + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong();
    // The offset must lie before startxref and point at the "xref" keyword.
    if (xref <= 0 || xref >= startxref || !pdf.mid(xref).startsWith("xref"))
        return pdf;
    const qsizetype trailer = pdf.indexOf("trailer", xref);
    if (trailer < 0)
        return pdf;
    const QList<QByteArray> lines = pdf.mid(xref, trailer - xref).split('\n');
    if (lines.size() < 3)
        return pdf;
    const QList<QByteArray> section = lines[1].trimmed().split(' ');
    // Only a table with one subsection starting at object 0 is handled; anything else is left
    // untouched.
    if (section.size() != 2 || section[0] != "0")
        return pdf;
    const int count = section[1].toInt();
    // The table must have as many entry lines as its count says.
    if (count <= 0 || lines.size() < count + 2)
        return pdf;

    std::vector<Object> objects;
    QList<QByteArray> entries;
    for (int n = 0; n < count; ++n) {
        const QByteArray entry = lines[n + 2].trimmed();
        entries << entry;
        // Only in-use entries (ending " n") become objects; the first ten characters are the
        // offset. Every entry is kept for rewriting the table later.
        if (entry.endsWith(" n"))
            objects.push_back({n, entry.left(10).toLongLong(), {}});
    }
    // Sorted by offset, each object runs up to the next one, and the last runs up to the table.
    std::sort(objects.begin(), objects.end(), [](const Object &a, const Object &b) { return a.offset < b.offset; });
    if (objects.empty() || objects.front().offset <= 0)
        return pdf;
    for (size_t i = 0; i < objects.size(); ++i) {
        const qsizetype end = i + 1 < objects.size() ? objects[i + 1].offset : xref;
        if (end <= objects[i].offset || end > xref)
            return pdf;
        objects[i].bytes = pdf.mid(objects[i].offset, end - objects[i].offset);
        // A slice that does not start with its own "N 0 obj" means the table does not match the
        // file, so nothing is changed.
        if (!objects[i].bytes.startsWith(QByteArray::number(objects[i].number) + " 0 obj"))
            return pdf;
    }
    std::map<int, const Object *> byNumber;
    for (const Object &object : objects)
        byNumber[object.number] = &object;

    // Each font's map, with the name of the font it belongs to.
    static const QRegularExpression fontKeys(
        QStringLiteral("/BaseFont\\s*/([^\\s/<>\\[\\]()]+)|/ToUnicode\\s+(\\d+)\\s+0\\s+R"));
    std::map<int, QByteArray> mapFonts;
    for (const Object &object : objects) {
        QByteArray name;
        int map = 0;
        // Within one object, the last /BaseFont and the last /ToUnicode found are paired; a `map`
        // of 0 means none was found.
        for (auto keys = fontKeys.globalMatch(QString::fromLatin1(object.bytes)); keys.hasNext();) {
            const auto key = keys.next();
            if (key.hasCaptured(1) && !key.captured(1).isEmpty())
                name = key.captured(1).toLatin1();
            else
                map = key.captured(2).toInt();
        }
        if (map > 0 && !name.isEmpty())
            mapFonts[map] = postscriptName(name);
    }

    std::map<int, QByteArray> replaced;
    for (const auto &[number, fontName] : mapFonts) {
        const auto object = byNumber.find(number);
        if (object == byNumber.end())
            continue;
        // Fonts that are not installed are skipped.
        const auto &tables = tablesFor(fontName);
        if (!tables)
            continue;
        const auto cmap = streamOf(*object->second, byNumber);
        if (!cmap)
            continue;
        auto map = readMap(*cmap);
        // A map that cannot be read, or in which nothing changed, keeps its original object.
        if (!map || !correctMap(*map, tables->second, tables->first))
            continue;
        const QByteArray stream = writeMap(*map);
        // The replacement stream is uncompressed with a direct /Length, so its size differs and
        // every later offset shifts; this is why the table is rebuilt.
        replaced[number] = QByteArray::number(number) + " 0 obj\n<< /Length " + QByteArray::number(stream.size()) +
                           " >>\nstream\n" + stream + "\nendstream\nendobj\n";
    }
    if (replaced.empty())
        return pdf;

    // The same objects in the same order, the corrected ones in place of their originals,
    // with the cross-reference table made afresh.
    QByteArray out = pdf.left(objects.front().offset);
    std::map<int, qsizetype> offsets;
    for (const Object &object : objects) {
        offsets[object.number] = out.size();
        const auto it = replaced.find(object.number);
        out += it != replaced.end() ? it->second : object.bytes;
    }
    const qsizetype newXref = out.size();
    out += "xref\n0 " + QByteArray::number(count) + '\n';
    for (int n = 0; n < count; ++n) {
        const auto it = offsets.find(n);
        if (it == offsets.end())
            out += entries[n] + " \n";
        else
            out += QByteArray::number(it->second).rightJustified(10, '0') + " 00000 n \n";
    }
    // The trailer is copied unchanged; /Size still holds because the object count is unchanged.
    out += pdf.mid(trailer, startxref - trailer);
    out += "startxref\n" + QByteArray::number(newXref) + "\n%%EOF\n";
    return out;
}

bool correctFile(const QString &path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray pdf = in.readAll();
    in.close();
    const QByteArray fixed = corrected(pdf);
    // An unchanged PDF is reported as success without writing anything.
    if (fixed == pdf)
        return true;
    QSaveFile out(path);
    // QSaveFile replaces the file only on commit, so a failed write leaves the original in place.
    return out.open(QIODevice::WriteOnly) && out.write(fixed) == fixed.size() && out.commit();
}

} // namespace PdfTextMap
