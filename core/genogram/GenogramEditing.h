#pragma once

#include "genogram/GenogramData.h"

#include <QPoint>

class Database;

// The changes that the mouse and the keys make on the genogram, and the hit boxes that
// decide which person a pointer position means.
namespace GenogramEditing {

enum class HitBox {
    Grab,        // mouse down: ±40 across, 40 above to 50 below the top-centre
    AddRelative, // right-button release or double click: ±40 across, ±40 vertically
    Select,      // click: ±25 across, 40 above to 50 below
};

bool hits(const DispData &person, const QPoint &point, HitBox box);

// Stores a person's new top-centre.
void movePerson(Database &db, int castId, const QPoint &to);
// Moves a person by (dx, dy) from where it is stored.
void nudgePerson(Database &db, int castId, int dx, int dy);
// Moves every person of the household, wherever it stands.
void shiftHousehold(Database &db, int setaiId, int dx, int dy);
// Stores the drawn row of every loaded person whose row value is not 0.
void Genogram_SaveRows(Database &db, const GenogramData &aligned);

} // namespace GenogramEditing
