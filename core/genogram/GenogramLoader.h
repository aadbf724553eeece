#pragma once

#include "genogram/GenogramScene.h"

#include <QDateTime>
#include <QStringList>

#include <optional>

class Database;
class HouseholdContents;

namespace GenogramLoader {

// Reads only: the household's scene as stored, with every person (in the order of their
// ids), the relation lines, the registration date, the descent point and the member list;
// no enclosure. With alignRows every person stands on the row of its row class instead of
// its stored y. No value when the household does not exist.
std::optional<GenogramScene> loadScene(Database &db, int householdId, const QDateTime &now, bool alignRows = false);
// The same, stored rows, from the household's rows already read: a caller that needs them
// too (the ecomap) reads them once.
std::optional<GenogramScene> loadScene(Database &db, const HouseholdContents &contents, int householdId,
                                       const QDateTime &now);

} // namespace GenogramLoader
