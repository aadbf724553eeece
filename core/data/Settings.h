#pragma once

#include <QSize>
#include <QString>

#include <optional>
#include <vector>

class Database;

// The settings rows of SYSTEM_DATA: what start-up, the panels and the output read, and what
// the settings panel writes (each change at once).
namespace Settings {

// The default picture format: "Jpg", "Png", "Bmp" or "Gif"; "Jpg" without a row, and
// empty for a stored value outside 0..3.
QString imageExt(Database &db);

// The size of a clipboard copy of the genogram (row 1002; 300 x 200 without it) or of the
// ecomap (row 1003; 660 x 440 without it).
QSize clipboardSize(Database &db, bool ecomap);

// The generation preselected for a new household: true for the parent generation.
// No value when the row is missing (the panel then keeps its state).
std::optional<bool> preselectParentGeneration(Database &db);

// A shown entry of the settings panel's lists: its label and the number it stands for (a
// category's number, or an item's row id).
struct Entry {
    QString label;
    int value;
};

// " 1.", " 2.", … "10.": the running-number prefix of the lists.
QString numbered(int number, const QString &text);
// The categories (rows 999), labelled with their running number.
std::vector<Entry> categories(Database &db);
// The category's items with a text, numbered over the shown ones.
std::vector<Entry> items(Database &db, int category);
// A new item of the category, its label stored as CATEGORY.
void addItem(Database &db, int category, const QString &categoryLabel, const QString &text);
// An item with a CATEGORY keeps its row with an empty text; another row is deleted.
void removeItem(Database &db, int id);

// Stores the generation preselected for new households; false (nothing stored) without row 0.
bool storeParentGeneration(Database &db, bool parent);
// SEL1 of row 1001, when the row exists.
std::optional<int> imageFormatIndex(Database &db);
// Stores the default picture format 0 … 3 and returns its extension ("Jpg" … "Gif"); no
// value (nothing stored) without row 1001.
std::optional<QString> storeImageFormat(Database &db, int index);
// The clipboard size row of the diagram, made with 300 x 200 (genogram) or 600 x 400
// (ecomap) when missing.
QSize ensureClipboardSize(Database &db, bool ecomap);
// Stores the typed width and height when both are whole numbers other than 0 that fit 32
// bits and the row exists; false when nothing was stored.
bool storeClipboardSize(Database &db, bool ecomap, const QString &width, const QString &height);

} // namespace Settings
