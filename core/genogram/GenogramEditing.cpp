#include "genogram/GenogramEditing.h"

#include "data/Database.h"
#include "genogram/Canvas.h"
#include "genogram/GenogramLoader.h"

#include <algorithm>

namespace GenogramEditing {

bool hits(const DrawnPerson &person, const QPoint &point, HitBox box)
{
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
    return {std::clamp(released.x(), HalfSymbol, GenogramCanvas::Width - 1 - HalfSymbol),
            std::clamp(released.y(), 0, GenogramCanvas::Height - 1 - Symbol)};
}

namespace {

void repair(Database &db, const QString &which, const QVariantList &params)
{
    db.execute(QStringLiteral("UPDATE CAST_D c SET "
                              "PNT_X = CASE WHEN c.PNT_X < 0 THEN %1 ELSE c.PNT_X END, "
                              "PNT_Y = CASE WHEN c.PNT_Y < 0 THEN %1 ELSE c.PNT_Y END "
                              "WHERE %2 AND c.PNT_X IS NOT NULL AND (c.PNT_X < 0 OR c.PNT_Y < 0) AND EXISTS "
                              "(SELECT 1 FROM KANKEI_SETAI k WHERE k.CAST_ID_1 = c.ID AND k.SETAI_ID = c.SETAI_ID)")
                   .arg(RelationStartRepair)
                   .arg(which),
               params);
}

} // namespace

void repairRelationStarts(Database &db, int householdId)
{
    repair(db, QStringLiteral("c.SETAI_ID = ?"), {householdId});
}

void movePerson(Database &db, int castId, const QPoint &released)
{
    const QPoint to = dropPoint(released);
    db.execute(QStringLiteral("UPDATE CAST_D SET PNT_X = ?, PNT_Y = ? WHERE ID = ?"), {to.x(), to.y(), castId});
}

void nudgePerson(Database &db, int castId, int dx, int dy)
{
    db.inTransaction([&] {
        db.execute(QStringLiteral("UPDATE CAST_D SET PNT_X = COALESCE(PNT_X, 0) + ?, PNT_Y = COALESCE(PNT_Y, 0) + ? "
                                  "WHERE ID = ?"),
                   {dx, dy, castId});
        repair(db, QStringLiteral("c.ID = ?"), {castId});
    });
}

void shiftHousehold(Database &db, int householdId, int dx, int dy)
{
    db.inTransaction([&] {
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
        for (const DrawnPerson &person : aligned.persons)
            if (person.y != 0)
                db.execute(QStringLiteral("UPDATE CAST_D SET PNT_Y = ? WHERE ID = ?"), {person.y, person.castId});
    });
}

} // namespace GenogramEditing
