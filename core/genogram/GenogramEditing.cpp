/*
 * Turns pointer and key input on the genogram into stored positions in CAST_D and SETAI. hits
 * decides which person a point means, and dropPoint keeps a dropped symbol on the canvas.
 * nudgePerson and shiftHousehold each run one transaction that checks the 16-bit range first, then
 * updates, then repairs any negative coordinate of a relation line's first person to
 * RelationStartRepair. saveRows writes the rows of an aligned scene.
 */
#include "genogram/GenogramEditing.h"

#include "data/Database.h"
#include "genogram/Canvas.h"
#include "genogram/GenogramLoader.h"

#include <algorithm>

namespace GenogramEditing {

bool hits(const DrawnPerson &person, const QPoint &point, HitBox box)
{
    // Above is 40 for every box; Select narrows the width to ±25, and only AddRelative stops 40
    // below instead of 50.
    const int halfWidth = box == HitBox::Select ? 25 : 40;
    const int below = box == HitBox::AddRelative ? 40 : 50;
    return point.x() >= person.x - halfWidth && point.x() <= person.x + halfWidth && point.y() >= person.y - 40 &&
           point.y() <= person.y + below;
}

QPoint dropPoint(const QPoint &released)
{
    // The symbol is 50 x 50 below its top-centre; the frame's last column and row stay free.
    constexpr int HalfSymbol = 25;
    constexpr int Symbol = 50;
    // x is kept within 25 … 724 and y within 0 … 547; a release at (740, 590) lands at (724, 547).
    return {std::clamp(released.x(), HalfSymbol, GenogramCanvas::Width - 1 - HalfSymbol),
            std::clamp(released.y(), 0, GenogramCanvas::Height - 1 - Symbol)};
}

namespace {

void repair(Database &db, const QString &which, const QVariantList &params)
{
    // Each coordinate is replaced only where it is below zero, and only for a person with a stored
    // PNT_X who is CAST_ID_1 of a relation line stored under that person's own household; %2
    // narrows the rows to a household or one person, its ? bound from params.
    db.execute(QStringLiteral("UPDATE CAST_D c SET "
                              "PNT_X = CASE WHEN c.PNT_X < 0 THEN %1 ELSE c.PNT_X END, "
                              "PNT_Y = CASE WHEN c.PNT_Y < 0 THEN %1 ELSE c.PNT_Y END "
                              "WHERE %2 AND c.PNT_X IS NOT NULL AND (c.PNT_X < 0 OR c.PNT_Y < 0) AND EXISTS "
                              "(SELECT 1 FROM KANKEI_SETAI k WHERE k.CAST_ID_1 = c.ID AND k.SETAI_ID = c.SETAI_ID)")
                   .arg(RelationStartRepair)
                   .arg(which),
               params);
}

// Positions are 16-bit columns: a move that would carry any of them past the edge is
// refused as a whole, before anything is written.
void checkMoveStaysInRange(Database &db, const QString &table, const QString &x, const QString &y, const QString &where,
                           int id, int dx, int dy)
{
    // COALESCE counts a missing coordinate as 0, as the updates do, so the bounds are the values
    // the move starts from.
    const auto row = db.selectFirst(QStringLiteral("SELECT MIN(COALESCE(%1, 0)) AS X0, MAX(COALESCE(%1, 0)) AS X1, "
                                                   "MIN(COALESCE(%2, 0)) AS Y0, MAX(COALESCE(%2, 0)) AS Y1 FROM %3 "
                                                   "WHERE %4 = ?")
                                        .arg(x, y, table, where),
                                    {id});
    // No row matched, so MIN is NULL: there is nothing to move and nothing to refuse.
    if (!row || row->isNull("X0"))
        return;
    // With X0 = -32700 and dx = -100, -32800 is below -32768, so the whole move is refused.
    const auto outside = [](int low, int high, int d) { return low + d < -32768 || high + d > 32767; };
    if (outside(row->integer("X0"), row->integer("X1"), dx) || outside(row->integer("Y0"), row->integer("Y1"), dy))
        throw InputError(
            QStringLiteral("これ以上その方向へは動かせません。位置が保存できる範囲（-32768 ～ 32767）を超えます。"));
}

} // namespace

void repairRelationStarts(Database &db, int householdId)
{
    repair(db, QStringLiteral("c.SETAI_ID = ?"), {householdId});
}

void movePerson(Database &db, int castId, const QPoint &released)
{
    // No range check is needed here: dropPoint always keeps the stored point on the canvas.
    const QPoint to = dropPoint(released);
    db.execute(QStringLiteral("UPDATE CAST_D SET PNT_X = ?, PNT_Y = ? WHERE ID = ?"), {to.x(), to.y(), castId});
}

void nudgePerson(Database &db, int castId, int dx, int dy)
{
    db.inTransaction([&] {
        // The check runs before the update, so a refused nudge writes nothing.
        checkMoveStaysInRange(db, QStringLiteral("CAST_D"), QStringLiteral("PNT_X"), QStringLiteral("PNT_Y"),
                              QStringLiteral("ID"), castId, dx, dy);
        db.execute(QStringLiteral("UPDATE CAST_D SET PNT_X = COALESCE(PNT_X, 0) + ?, PNT_Y = COALESCE(PNT_Y, 0) + ? "
                                  "WHERE ID = ?"),
                   {dx, dy, castId});
        // Only this person can have turned negative, so only its row is repaired.
        repair(db, QStringLiteral("c.ID = ?"), {castId});
    });
}

void shiftHousehold(Database &db, int householdId, int dx, int dy)
{
    db.inTransaction([&] {
        checkMoveStaysInRange(db, QStringLiteral("CAST_D"), QStringLiteral("PNT_X"), QStringLiteral("PNT_Y"),
                              QStringLiteral("SETAI_ID"), householdId, dx, dy);
        // Both tables are checked before either is written, so a refusal from either leaves the
        // persons and the descent point where they were.
        checkMoveStaysInRange(db, QStringLiteral("SETAI"), QStringLiteral("DISP_P_X"), QStringLiteral("DISP_P_Y"),
                              QStringLiteral("SETAI_ID"), householdId, dx, dy);
        db.execute(QStringLiteral("UPDATE CAST_D SET PNT_X = COALESCE(PNT_X, 0) + ?, PNT_Y = COALESCE(PNT_Y, 0) + ? "
                                  "WHERE SETAI_ID = ?"),
                   {dx, dy, householdId});
        db.execute(QStringLiteral("UPDATE SETAI SET DISP_P_X = COALESCE(DISP_P_X, 0) + ?, "
                                  "DISP_P_Y = COALESCE(DISP_P_Y, 0) + ? WHERE SETAI_ID = ?"),
                   {dx, dy, householdId});
        repairRelationStarts(db, householdId);
    });
}

void saveRows(Database &db, const GenogramScene &aligned)
{
    db.inTransaction([&] {
        // In an aligned scene a y of 0 is a row class no rule set, so that person keeps its stored
        // y.
        for (const DrawnPerson &person : aligned.persons)
            if (person.y != 0)
                db.execute(QStringLiteral("UPDATE CAST_D SET PNT_Y = ? WHERE ID = ?"), {person.y, person.castId});
    });
}

} // namespace GenogramEditing
