#include "genogram/GenogramLoader.h"

#include "cases/HouseholdContents.h"
#include "data/Database.h"
#include "dates/Age.h"
#include "genogram/RelationshipCodes.h"

#include <algorithm>

namespace GenogramLoader {

namespace {

using namespace RelationshipCodes;

using Row = GenogramScene::RowClass;

// How a row class takes its value in row alignment.
enum class RowRule {
    FirstSeen,                // the first stored y seen
    ParentsRowMinus50,        // the parents' row - 50, if still unset
    ParentsRowMinus2,         // the parents' row - 2, if still unset
    MothersHusbandsRowMinus2, // the mother's other husbands' row - 2, at every such person
    LastSeen,                 // the stored y of the last such person
    None,                     // no rule: stays 0
};

struct RowGroup {
    Row rowClass;
    RowRule rule;
};

std::optional<RowGroup> rowGroupOf(int code)
{
    if (code == OtherRelated)
        return RowGroup{Row::OthersRow, RowRule::FirstSeen};
    if (isChildGeneration(code))
        return RowGroup{Row::ChildrenRow, RowRule::FirstSeen};
    if (code == Father || code == Mother)
        return RowGroup{Row::ParentsRow, RowRule::FirstSeen};
    if (isFathersSibling(code))
        return RowGroup{Row::FathersSiblingsRow, RowRule::ParentsRowMinus50};
    if (isMothersSibling(code))
        return RowGroup{Row::MothersSiblingsRow, RowRule::ParentsRowMinus50};
    if (isFathersOtherWife(code))
        return RowGroup{Row::FathersOtherWivesRow, RowRule::ParentsRowMinus2};
    if (isChildOfFathersOtherWife(code))
        return RowGroup{Row::FathersOtherWivesChildrenRow, RowRule::FirstSeen};
    if (isMothersOtherHusband(code))
        return RowGroup{Row::MothersOtherHusbandsRow, RowRule::ParentsRowMinus2};
    if (isChildOfMothersOtherHusband(code))
        return RowGroup{Row::MothersOtherHusbandsChildrenRow, RowRule::FirstSeen};
    if (isFathersParent(code) || isMothersParent(code))
        return RowGroup{Row::GrandparentsRow, RowRule::FirstSeen};
    if (isGreatGrandparent(code))
        return RowGroup{Row::GreatGrandparentsRow, RowRule::FirstSeen};
    if (code >= 1100 && code <= 1909)
        return endsInZero(code) ? RowGroup{Row::FathersOtherWivesPartnersRow, RowRule::None}
                                : RowGroup{Row::FathersOtherWivesCouplesChildrenRow, RowRule::FirstSeen};
    if (code >= 2100 && code <= 2909)
        return endsInZero(code) ? RowGroup{Row::MothersOtherHusbandsPartnersRow, RowRule::MothersHusbandsRowMinus2}
                                : RowGroup{Row::MothersOtherHusbandsCouplesChildrenRow, RowRule::LastSeen};
    return std::nullopt;
}

void applyRowRule(std::array<int, GenogramScene::RowCount> &rows, const RowGroup &group, int storedY)
{
    int &row = rows[size_t(group.rowClass)];
    switch (group.rule) {
    case RowRule::FirstSeen:
        if (row == 0)
            row = storedY;
        break;
    case RowRule::ParentsRowMinus50:
        if (row == 0)
            row = rows[Row::ParentsRow] - 50;
        break;
    case RowRule::ParentsRowMinus2:
        if (row == 0)
            row = rows[Row::ParentsRow] - 2;
        break;
    case RowRule::MothersHusbandsRowMinus2:
        row = rows[Row::MothersOtherHusbandsRow] - 2;
        break;
    case RowRule::LastSeen:
        row = storedY;
        break;
    case RowRule::None:
        break;
    }
}

void widen(Extent &extent, int x, int y)
{
    // Every person's symbol with its margins: a person within a margin of an earlier one
    // widens the bounds too (comparing the position with the widened bound cut it in half).
    extent.Left = std::min(extent.Left, x - 60);
    extent.Right = std::max(extent.Right, x + 60);
    extent.Top = std::min(extent.Top, y - 30);
    extent.Bottom = std::max(extent.Bottom, y + 80);
}

DrawnPerson toDispData(const Record &row, const QDateTime &now)
{
    DrawnPerson p;
    p.rowId = p.castId = row.integer("CAST_ID");
    p.central = row.integer("MAIN") == 1;
    p.showName = row.integer("NAME_DISP") == 1;
    p.divorced = row.integer("RIKON_FLAG") == 1;
    p.separated = row.integer("BEKKYO_FLAG") == 1;
    p.deceased = row.integer("SIBOU_FLAG") == 1;
    p.detailsUnknown = row.integer("SYOUSAIFUMEI_FLAG") == 1;
    p.annotation = row.text("TYUSYAKU");
    p.sex = row.text("SEX");
    p.code = row.integer("CAST_SEL");
    p.x = row.integer("PNT_X");
    if (p.code == OtherRelated) {
        p.relationSource1 = row.integer("KANKEI_MOTO_ID_1");
        p.relationSource2 = row.integer("KANKEI_MOTO_ID_2");
    }
    p.custody = isDescendant(p.code) ? row.integer("SINKEN") : -1;
    p.fill = p.deceased ? 0xFFCFCFCF : 0xFFFFFFFF;
    p.age = ageOn(row.date("B_DAY"), now);
    p.name = p.showName ? row.text("NAME") : QString();
    return p;
}

// Category colours by group; kept with each person for the drawings that may want them.
QRgb penColorOf(int code)
{
    if (code == OtherRelated)
        return 0xFF808080;
    if (isChildGeneration(code))
        return 0xFF000000;
    if (code < 300)
        return 0xFF284D5E;
    return 0xFF5E4D28;
}

std::optional<GenogramScene> loadInTransaction(Database &db, int householdId, const HouseholdContents *read,
                                               const QDateTime &now, bool alignRows);

} // namespace

std::optional<GenogramScene> loadScene(Database &db, int householdId, const QDateTime &now, bool alignRows)
{
    std::optional<GenogramScene> scene;
    // One transaction for the reads that belong together: one disk sync, not one each.
    db.inTransaction([&] { scene = loadInTransaction(db, householdId, nullptr, now, alignRows); });
    return scene;
}

std::optional<GenogramScene> loadScene(Database &db, const HouseholdContents &contents, int householdId,
                                       const QDateTime &now)
{
    std::optional<GenogramScene> scene;
    db.inTransaction([&] { scene = loadInTransaction(db, householdId, &contents, now, false); });
    return scene;
}

namespace {

std::optional<GenogramScene> loadInTransaction(Database &db, int householdId, const HouseholdContents *read,
                                               const QDateTime &now, bool alignRows)
{
    const auto household = db.selectFirst(
        QStringLiteral("SELECT DATE_D, DISP_P_X, DISP_P_Y FROM SETAI WHERE SETAI_ID = ? ORDER BY ID + 0"),
        {householdId});
    if (!household)
        return std::nullopt;

    GenogramScene data;
    data.registDate = household->date("DATE_D");
    // The household's accumulated shift moves its descent point with its persons.
    data.descent = StandardDescent + QPoint(household->integer("DISP_P_X"), household->integer("DISP_P_Y"));

    struct Stored {
        bool hasX;
        QPoint position;
    };
    QHash<int, Stored> stored;

    const HouseholdContents contents = read ? *read : HouseholdContents::read(db, householdId);
    const auto &rows = contents.persons();
    data.persons.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const Record &row = rows[i];
        DrawnPerson p = toDispData(row, now);
        p.penColour = penColorOf(p.code);
        const int storedY = row.integer("PNT_Y");
        const auto group = rowGroupOf(p.code);
        if (group)
            applyRowRule(data.rowY, *group, storedY);
        p.y = alignRows && group ? data.rowY[size_t(group->rowClass)] : storedY;
        widen(data.extent, p.x, p.y);
        // A number two persons share stays with the first of them, as its lines do.
        if (contents.holderOf(p.castId) == int(i))
            stored.insert(p.rowId, Stored{!row.isNull("PNT_X"), QPoint(p.x, storedY)});
        data.members.push_back({row.text("NAME"), row.text("ZOKUGAR"), p.rowId});
        data.persons.push_back(std::move(p));
    }

    // Lines are the household's by the rule every output shares: stored under its id, between
    // two of its persons.
    for (const Record &relation : contents.relationLines()) {
        const int firstId = relation.integer("CAST_ID_1");
        const auto first = stored.find(firstId);
        if (first == stored.end() || !first->hasX)
            continue;
        const auto second = stored.constFind(relation.integer("CAST_ID_2"));
        if (second == stored.cend() || !second->hasX)
            continue;
        data.relations.push_back({relation.integer("SEL"), first->position, second->position});
    }

    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        data.storedPositions.insert(it.key(), it->position);
    return data;
}

} // namespace

} // namespace GenogramLoader
