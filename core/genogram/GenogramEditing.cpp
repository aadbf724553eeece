#include "genogram/GenogramEditing.h"

#include "data/Database.h"

namespace GenogramEditing {

bool hits(const DispData &person, const QPoint &point, HitBox box)
{
    const int halfWidth = box == HitBox::Select ? 25 : 40;
    const int below = box == HitBox::AddRelative ? 40 : 50;
    return point.x() >= person.X - halfWidth && point.x() <= person.X + halfWidth && point.y() >= person.Y - 40 &&
           point.y() <= person.Y + below;
}

void movePerson(Database &db, int castId, const QPoint &to)
{
    db.execute(QStringLiteral("UPDATE CAST_D SET PNT_X = ?, PNT_Y = ? WHERE ID = ?"), {to.x(), to.y(), castId});
}

void nudgePerson(Database &db, int castId, int dx, int dy)
{
    db.execute(QStringLiteral("UPDATE CAST_D SET PNT_X = COALESCE(PNT_X, 0) + ?, PNT_Y = COALESCE(PNT_Y, 0) + ? "
                              "WHERE ID = ?"),
               {dx, dy, castId});
}

void shiftHousehold(Database &db, int setaiId, int dx, int dy)
{
    db.execute(QStringLiteral("UPDATE CAST_D SET PNT_X = COALESCE(PNT_X, 0) + ?, PNT_Y = COALESCE(PNT_Y, 0) + ? "
                              "WHERE SETAI_ID = ?"),
               {dx, dy, setaiId});
}

void Genogram_SaveRows(Database &db, const GenogramData &aligned)
{
    db.inTransaction([&] {
        for (const DispData &person : aligned.Disp_list)
            if (person.Y != 0)
                db.execute(QStringLiteral("UPDATE CAST_D SET PNT_Y = ? WHERE ID = ?"), {person.Y, person.Cast_no});
    });
}

} // namespace GenogramEditing
