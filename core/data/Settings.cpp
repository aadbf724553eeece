/*
 * Reads and writes the program's settings in SYSTEM_DATA rows, told apart by SEL. SEL 0 holds the
 * parent-generation choice and 999 the category headers. A category's number marks its items, and
 * 1001 holds the image format index into Formats. 1002 and 1003 hold clipboard sizes, 1003 being
 * the ecomap's. The store functions only update rows that exist and report false or nullopt when a
 * row is absent. addItem and ensureClipboardSize are the ones that insert rows.
 */
#include "data/Settings.h"

#include "data/Database.h"

#include <array>

namespace Settings {

namespace {

// The index stored in SEL1 of row 1001 picks from here: 0 is Jpg, 1 Png, 2 Bmp and 3 Gif.
const std::array<QString, 4> Formats{QStringLiteral("Jpg"), QStringLiteral("Png"), QStringLiteral("Bmp"),
                                     QStringLiteral("Gif")};

int clipboardRow(bool ecomap) { return ecomap ? 1003 : 1002; }

} // namespace

QString imageExt(Database &db)
{
    const auto row = db.selectFirst(QStringLiteral("SELECT SEL1 FROM SYSTEM_DATA WHERE SEL = 1001"));
    // Without row 1001 the answer is Jpg, and a stored index outside 0..3 gives an empty string.
    if (!row)
        return QStringLiteral("Jpg");
    const int sel = row->integer("SEL1");
    return sel >= 0 && sel < int(Formats.size()) ? Formats[size_t(sel)] : QString();
}

// "%2d" pads to two places: numbered(3, "A") gives " 3.A", and numbered(12, "B") gives "12.B".
QString numbered(int number, const QString &text) { return QString::asprintf("%2d.", number) + text; }

std::vector<Entry> categories(Database &db)
{
    std::vector<Entry> entries;
    // Numbers follow ID order and count every header row.
    for (const Record &row :
         db.select(QStringLiteral("SELECT CATEGORY, SUB1 FROM SYSTEM_DATA WHERE SEL = 999 ORDER BY ID")))
        entries.push_back({numbered(int(entries.size()) + 1, row.text("CATEGORY")), row.integer("SUB1")});
    return entries;
}

std::vector<Entry> items(Database &db, int category)
{
    std::vector<Entry> entries;
    for (const Record &row :
         db.select(QStringLiteral("SELECT ID, T_DATA1 FROM SYSTEM_DATA WHERE SEL = ? ORDER BY ID"), {category}))
        if (!row.text("T_DATA1").isEmpty())
            entries.push_back({numbered(int(entries.size()) + 1, row.text("T_DATA1")), row.integer("ID")});
    return entries;
}

void addItem(Database &db, int category, const QString &categoryLabel, const QString &text)
{
    // The id comes from the SYSTEM_DATA sequence, and the category label is stored with the item.
    db.execute(QStringLiteral("INSERT INTO SYSTEM_DATA (ID, SEL, T_DATA1, CATEGORY) VALUES (?, ?, ?, ?)"),
               {db.nextSequenceValue(QStringLiteral("SYSTEM_DATA")), category, text, categoryLabel});
}

void removeItem(Database &db, int id)
{
    const auto row = db.selectFirst(QStringLiteral("SELECT CATEGORY FROM SYSTEM_DATA WHERE ID = ?"), {id});
    if (!row)
        return;
    // A row with a category label is blanked rather than deleted, which drops it from items(); a
    // row without a label is deleted. An unknown id changes nothing.
    if (!row->text("CATEGORY").isEmpty())
        db.execute(QStringLiteral("UPDATE SYSTEM_DATA SET T_DATA1 = '' WHERE ID = ?"), {id});
    else
        db.execute(QStringLiteral("DELETE FROM SYSTEM_DATA WHERE ID = ?"), {id});
}

bool storeParentGeneration(Database &db, bool parent)
{
    // Without the SEL 0 row nothing is written or inserted, and the caller gets false.
    if (!db.selectFirst(QStringLiteral("SELECT ID FROM SYSTEM_DATA WHERE SEL = 0")))
        return false;
    db.execute(QStringLiteral("UPDATE SYSTEM_DATA SET SEL1 = ? WHERE SEL = 0"), {parent ? 1 : 0});
    return true;
}

std::optional<int> imageFormatIndex(Database &db)
{
    const auto row = db.selectFirst(QStringLiteral("SELECT SEL1 FROM SYSTEM_DATA WHERE SEL = 1001"));
    if (!row)
        return std::nullopt;
    return row->integer("SEL1");
}

std::optional<QString> storeImageFormat(Database &db, int index)
{
    // An index outside Formats, or a file without row 1001, gives nullopt and writes nothing. On
    // success the chosen extension name comes back.
    if (index < 0 || index >= int(Formats.size()) || !imageFormatIndex(db))
        return std::nullopt;
    db.execute(QStringLiteral("UPDATE SYSTEM_DATA SET SEL1 = ? WHERE SEL = 1001"), {index});
    return Formats[size_t(index)];
}

QSize ensureClipboardSize(Database &db, bool ecomap)
{
    const auto row =
        db.selectFirst(QStringLiteral("SELECT SUB1, SUB2 FROM SYSTEM_DATA WHERE SEL = ?"), {clipboardRow(ecomap)});
    if (row)
        return {row->integer("SUB1"), row->integer("SUB2")};
    // A missing row is created at 600x400 for the ecomap or 300x200 otherwise, and that size is
    // returned.
    const QSize made = ecomap ? QSize(600, 400) : QSize(300, 200);
    db.execute(
        QStringLiteral("INSERT INTO SYSTEM_DATA (ID, SEL, SUB1, SUB2) VALUES (?, ?, ?, ?)"),
        {db.nextSequenceValue(QStringLiteral("SYSTEM_DATA")), clipboardRow(ecomap), made.width(), made.height()});
    return made;
}

bool storeClipboardSize(Database &db, bool ecomap, const QString &width, const QString &height)
{
    // Empty text, and a number too large for 32 bits, count as 0: nothing is stored.
    bool widthOk = false;
    bool heightOk = false;
    const int w = width.toInt(&widthOk);
    const int h = height.toInt(&heightOk);
    // Text such as "12px" also fails toInt and is refused, leaving the row unchanged.
    if (!widthOk || !heightOk || w == 0 || h == 0)
        return false;
    if (!db.selectFirst(QStringLiteral("SELECT ID FROM SYSTEM_DATA WHERE SEL = ?"), {clipboardRow(ecomap)}))
        return false;
    db.execute(QStringLiteral("UPDATE SYSTEM_DATA SET SUB1 = ?, SUB2 = ? WHERE SEL = ?"), {w, h, clipboardRow(ecomap)});
    return true;
}

QSize clipboardSize(Database &db, bool ecomap)
{
    const auto row =
        db.selectFirst(QStringLiteral("SELECT SUB1, SUB2 FROM SYSTEM_DATA WHERE SEL = ?"), {ecomap ? 1003 : 1002});
    // Only reads: a missing row gives 660x440 for the ecomap or 300x200 otherwise, and nothing is
    // inserted.
    if (!row)
        return ecomap ? QSize(660, 440) : QSize(300, 200);
    return {row->integer("SUB1"), row->integer("SUB2")};
}

std::optional<bool> preselectParentGeneration(Database &db)
{
    const auto row = db.selectFirst(QStringLiteral("SELECT SEL1 FROM SYSTEM_DATA WHERE SEL = 0"));
    if (!row)
        return std::nullopt;
    // Any nonzero SEL1 counts as true.
    return row->integer("SEL1") != 0;
}

} // namespace Settings
