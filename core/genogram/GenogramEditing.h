#pragma once

#include "genogram/GenogramScene.h"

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

bool hits(const DrawnPerson &person, const QPoint &point, HitBox box);

// Where a person dropped at a point of the canvas lands: the point itself, pulled back so
// that the whole symbol stays on the canvas.
QPoint dropPoint(const QPoint &released);
// Stores a person's new top-centre, at the drop point of the given release point.
void movePerson(Database &db, int castId, const QPoint &released);
// Moves a person by (dx, dy) from where it is stored.
void nudgePerson(Database &db, int castId, int dx, int dy);
// Moves every person of the household, wherever it stands, and its descent point with
// them (kept in the household row's otherwise unused DISP_P_X and DISP_P_Y, which the
// scene's loading adds to the standard point), so that the family lines stay joined.
void shiftHousehold(Database &db, int householdId, int dx, int dy);
// Stores x or y = 100 for the first person of a relation line of the household wherever its
// stored position is negative. The operations that can leave a position negative (nudge,
// shift) run it, and so does storing a relation line; a drop never leaves the canvas.
void repairRelationStarts(Database &db, int householdId);
// Stores the drawn row of every loaded person whose row value is not 0.
void saveRows(Database &db, const GenogramScene &aligned);

} // namespace GenogramEditing
