#pragma once

#include "ecomap/EcomapScene.h"

#include <QDateTime>
#include <QStringList>

#include <optional>

class Database;

namespace EcomapLoader {

// Reads only: the household's family (its genogram scene, with each person's current
// annotation) and every agency linked to the household or to one of its persons. No value
// when the household does not exist.
std::optional<EcomapScene> loadScene(Database &db, int householdId, const QDateTime &now);

// One line per distinct agency name of the household (compared without regard to letter
// case): the name padded to 40, the household id in 10, then -1 for an agency linked to
// the household or the CAST_ID of the first person linked to it.
QStringList agencyList(Database &db, int householdId);

// The rows of table KIKAN recorded for an agency name: "世帯" and 16 blanks for the
// household, or the person's name padded to 20, each followed by its position in the list.
QStringList recordedContacts(Database &db, const QString &agencyName);

} // namespace EcomapLoader
