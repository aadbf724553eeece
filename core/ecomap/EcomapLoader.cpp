/*
 * Builds the ecomap. loadScene reads the household's rows once, takes the family scene from
 * GenogramLoader and adds one drawn agency per household link and per person link; EcomapScene
 * then answers hit tests and lists centres. dropPoint clamps a canvas point into the drop area.
 * agencyList and recordedContacts build padded text lines for the household's agencies and for the
 * KIKAN rows naming an agency.
 */
#include "ecomap/EcomapLoader.h"

#include "cases/HouseholdContents.h"
#include "data/Database.h"
#include "genogram/GenogramLoader.h"

#include <cmath>

namespace EcomapCanvas {

QPoint dropPoint(const QPointF &canvasPoint)
{
    const auto clamp = [](double v, int limit) {
        // Negative values become 0 and values past the limit become the limit. Others round to
        // nearest with halves to even under the default rounding mode, so 10.5 gives 10 and 11.5
        // gives 12.
        return v < 0 ? 0 : v > limit ? limit : int(std::nearbyint(v)); // halves to even
    };
    return {clamp(canvasPoint.x(), DropLimit.x()), clamp(canvasPoint.y(), DropLimit.y())};
}

} // namespace EcomapCanvas

int EcomapScene::agencyAt(const QPoint &p) const
{
    using namespace EcomapCanvas;
    // The last drawn is the one on top, and the one the person sees under the pointer.
    for (size_t i = agencies.size(); i-- > 0;) {
        const QPoint c = agencies[i].centre;
        // The pick area is inclusive: a point exactly PickHalfWidth from the centre still hits.
        if (std::abs(p.x() - c.x()) <= PickHalfWidth && std::abs(p.y() - c.y()) <= PickHalfHeight)
            return int(i);
    }
    return -1;
}

QStringList EcomapScene::positionLines() const
{
    QStringList lines;
    for (const DrawnAgency &agency : agencies)
        lines << QStringLiteral("X=%1X=%2").arg(agency.centre.x()).arg(agency.centre.y());
    return lines;
}

namespace EcomapLoader {

std::optional<EcomapScene> loadScene(Database &db, int householdId, const QDateTime &now)
{
    std::optional<EcomapScene> scene;
    db.inTransaction([&] {
        // The household's rows are read once, for the family and for the person links.
        const HouseholdContents contents = HouseholdContents::read(db, householdId);
        auto family = GenogramLoader::loadScene(db, contents, householdId, now);
        // Without a family scene the lambda returns and the result stays empty.
        if (!family)
            return;
        scene.emplace();
        scene->family = std::move(*family);
        for (const Record &row :
             db.select(QStringLiteral("SELECT KIKANMEI, SEL, POS_X, POS_Y FROM KANKEI_KIKAN WHERE SETAI_ID = ? "
                                      "ORDER BY ID + 0"),
                       {householdId}))
            scene->agencies.push_back({row.text("KIKANMEI"), QPoint(row.integer("POS_X"), row.integer("POS_Y")),
                                       row.integer("SEL"), EcomapCanvas::Centre, true});
        // Person lines start at the middle of the symbol as stored, whatever the genogram
        // made of the position. The links are the household's by the rule the report uses.
        for (size_t i = 0; i < contents.persons().size(); ++i) {
            const Record &person = contents.persons()[i];
            // The anchor is the stored PNT_X/PNT_Y shifted 25 down and moved by Origin; household
            // links start at Centre instead and carry true.
            const QPoint anchor = EcomapCanvas::Origin + QPoint(person.integer("PNT_X"), person.integer("PNT_Y") + 25);
            for (const Record *link : contents.linksOf(i))
                scene->agencies.push_back({link->text("KIKANMEI"),
                                           QPoint(link->integer("POS_X"), link->integer("POS_Y")), link->integer("SEL"),
                                           anchor, false});
        }
    });
    return scene;
}

QStringList agencyList(Database &db, int householdId)
{
    QStringList lines;
    QStringList listed;
    const auto add = [&](const QString &name, int owner) {
        // Names are compared without letter case and the first one wins, so a household link hides
        // a person link to the same agency. Household rows carry -1 as owner.
        for (const QString &seen : listed)
            if (seen.compare(name, Qt::CaseInsensitive) == 0)
                return;
        listed << name;
        // The name is left-aligned in 40 columns, then the household ID and the owner are each
        // right-aligned in 10.
        lines << QStringLiteral("%1%2%3").arg(name, -40).arg(householdId, 10).arg(owner, 10);
    };
    for (const Record &row : db.select(
             QStringLiteral("SELECT KIKANMEI FROM KANKEI_KIKAN WHERE SETAI_ID = ? ORDER BY ID + 0"), {householdId}))
        add(row.text("KIKANMEI"), -1);
    const HouseholdContents contents = HouseholdContents::read(db, householdId);
    for (const Record &row : contents.personLinks())
        add(row.text("KIKANMEI"), row.integer("CAST_ID"));
    return lines;
}

QStringList recordedContacts(Database &db, const QString &agencyName)
{
    QStringList lines;
    int position = 0;
    for (const Record &row :
         db.select(QStringLiteral("SELECT k.CAST_ID, (SELECT FIRST 1 c.NAME FROM CAST_D c WHERE c.CAST_ID = k.CAST_ID "
                                  "ORDER BY c.ID + 0) AS PERSON FROM KIKAN k WHERE k.NAME = ? ORDER BY k.ID + 0"),
                   {agencyName})) {
        // The running position counts every KIKAN row, household rows (CAST_ID -1) included. The
        // person's name comes from the CAST_D row with the lowest ID.
        ++position;
        if (row.integer("CAST_ID") == -1)
            lines << QStringLiteral("世帯") + QString(16, QLatin1Char(' ')) + QString::number(position);
        else
            lines << QStringLiteral("%1%2").arg(row.text("PERSON"), -20).arg(position);
    }
    return lines;
}

} // namespace EcomapLoader
