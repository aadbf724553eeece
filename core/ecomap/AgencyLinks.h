#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class Database;

// The ties of a household, or of one of its persons, to outside agencies, and the master
// list of agency names with their postal details. An agency is known by its name alone;
// names are compared exactly as typed, blanks and letter case included. Every function
// writes at once; none redraws anything.
namespace AgencyLinks {

// A name longer than this cannot be stored in a link.
constexpr int NameLength = 32;
// Where a new link's agency first stands on the ecomap, when no agency of the household is
// there already.
constexpr QPoint NewLinkPosition(200, 100);

// The first place for a new link's agency, from NewLinkPosition down the left side (then
// the next column to the right), whose box overlaps none of the agencies centred at the
// given points; NewLinkPosition when the canvas is full.
QPoint freeLinkPosition(const std::vector<QPoint> &taken);
// Where a new link of the household (its own or a person's) to the named agency stands:
// where the household's links to that agency stand already, else the free place among its
// stored links.
QPoint newLinkPosition(Database &db, int householdId, const QString &name);

// Whose link: the household as a whole, or one person.
struct Owner {
    enum class Kind { Household, Person };
    Kind kind;
    int id; // SETAI_ID or CAST_ID
    static Owner household(int householdId) { return {Kind::Household, householdId}; }
    static Owner person(int castId) { return {Kind::Person, castId}; }
};

struct Link {
    int id = 0;
    QString name;
    int sel = 0; // relation type 0 … 5; a link stored without one reads as 0
    QPoint position;
    QString memo;
};

// The master row of an agency name.
struct Agency {
    QString name;
    QString zip;
    QString tel;
    QString addr1;
    QString addr2;
};

// The agency names the settings offer (category 1), in stored order; names too long for
// a link are left out, as they could never be stored.
QStringList choices(Database &db);

// The owner's links, in stored order.
std::vector<Link> links(Database &db, Owner owner);
std::optional<Link> link(Database &db, Owner owner, const QString &name);
std::optional<Agency> agency(Database &db, const QString &name);

// A row of the household block committed with `name` where it showed `former`: the
// former link goes unless another row still shows it, and the link (良好 at the new-link
// position) and the master row are made when missing. An empty name changes nothing.
void commitHouseholdRow(Database &db, int householdId, const QString &former, const QString &name,
                        const QStringList &otherRows);
// Row `row` (1 … 8) of a person's block committed with `name`: the person's slot column
// takes the name, the link the slot held before goes unless another row still shows it,
// and the link (no relation type) and the master row are made when missing. A blank name
// changes nothing.
void commitPersonRow(Database &db, int householdId, int castId, int row, const QString &name,
                     const QStringList &otherRows);
// After a person's links are shown in rows 1 … n: each row's slot column holds the name
// shown, and every shown name has its master row.
void syncPersonSlots(Database &db, int castId, const QStringList &shown);

// The delete icons: the link goes (its master row stays); a person's row also empties
// its slot column.
void removeHouseholdLink(Database &db, int householdId, const QString &name);
void removePersonRow(Database &db, int castId, int row, const QString &name);

// Sets the relation type of the owner's link to `name`; without such a link, nothing.
void setRelation(Database &db, Owner owner, const QString &name, int sel);
// Stores the postal details into the master row of `name`, if there is one.
void saveAgency(Database &db, const QString &name, const Agency &details);
// Stores the memo into the owner's link to `name`, if there is one.
void saveMemo(Database &db, Owner owner, const QString &name, const QString &memo);

// An agency dropped on the ecomap: the household's link and every person link of the
// household with that name take the new centre.
void moveAgency(Database &db, int householdId, const QString &name, const QPoint &centre);

} // namespace AgencyLinks
