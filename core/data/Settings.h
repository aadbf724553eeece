#pragma once

#include <QSize>
#include <QString>

#include <optional>

class Database;

// The settings rows of SYSTEM_DATA that start-up and the household panel read.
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

} // namespace Settings
