#pragma once

#include "genogram/GenogramScene.h"

#include <QDateTime>
#include <QStringList>

#include <optional>

class Database;

namespace GenogramLoader {

struct Options {
    // Draw every person on the row of its row class instead of its stored y.
    bool alignRows = false;
};

// Where a relation line starts when its first person's stored x or y is negative.
constexpr int RelationStartRepair = 100;

// Reads only: loads the household's persons (every one of them, in the order of their ids), its
// relation lines, its registration date and the items of the hidden member list. No value
// when the household does not exist.
std::optional<GenogramScene> Genogram_LoadPersons(Database &db, int setaiId, const QDateTime &now,
                                                  const Options &options);

} // namespace GenogramLoader
