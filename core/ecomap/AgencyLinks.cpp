/*
 * Reads and writes the agency links of an owner and the KIKANMEI master rows. A household's links
 * are kept in KANKEI_KIKAN and a person's in KANKEI_KIKAN_KOJIN; tableOf and ownerColumn pick the
 * table and key from the Owner, so one query text serves both. Committing a row removes the former
 * link, adds the new one at the place newLinkPosition gives and ensures the master row, all inside
 * one inTransaction call. Person rows also keep the CAST_D slot columns KIKAN_01 … KIKAN_08 in
 * step. moveAgency writes a centre to both tables, which lets newLinkPosition reuse any existing
 * link's place.
 */
#include "ecomap/AgencyLinks.h"

#include "data/Database.h"
#include "ecomap/EcomapScene.h"

#include <algorithm>
#include <cstdlib>

namespace AgencyLinks {

namespace {

QString tableOf(Owner owner)
{
    return owner.kind == Owner::Kind::Household ? QStringLiteral("KANKEI_KIKAN") : QStringLiteral("KANKEI_KIKAN_KOJIN");
}

QString ownerColumn(Owner owner)
{
    return owner.kind == Owner::Kind::Household ? QStringLiteral("SETAI_ID") : QStringLiteral("CAST_ID");
}

// The person's slot column of a row; rows are 1 … 8 by the design of the block.
QString slotColumn(int row)
{
    // Row 1 becomes KIKAN_01 and row 8 becomes KIKAN_08; the assert catches other rows only in
    // debug builds.
    Q_ASSERT(row >= 1 && row <= 8);
    return QStringLiteral("KIKAN_%1").arg(row, 2, 10, QLatin1Char('0'));
}

Link linkFrom(const Record &row)
{
    return {row.integer("ID"), row.text("KIKANMEI"), row.integer("SEL"),
            QPoint(row.integer("POS_X"), row.integer("POS_Y")), row.text("MEMO")};
}

// The master row takes only the name and an ID from the KIKANMEI_COUNTUP sequence; postal details
// come later through saveAgency.
void ensureAgency(Database &db, const QString &name)
{
    if (!agency(db, name))
        db.execute(QStringLiteral("INSERT INTO KIKANMEI (ID, KIKANMEI) VALUES (?, ?)"),
                   {db.nextSequenceValue(QStringLiteral("KIKANMEI_COUNTUP")), name});
}

// Deletes every row of the owner with that exact name, so duplicates go together.
void removeLink(Database &db, Owner owner, const QString &name)
{
    db.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND KIKANMEI = ?").arg(tableOf(owner), ownerColumn(owner)),
               {owner.id, name});
}

} // namespace

QStringList choices(Database &db)
{
    QStringList names;
    for (const Record &row :
         db.select(QStringLiteral("SELECT T_DATA1 FROM SYSTEM_DATA WHERE SEL = 1 ORDER BY ID + 0"))) {
        const QString name = row.text("T_DATA1");
        // Length is counted in UTF-16 code units, as QString::size counts.
        if (name.size() <= NameLength)
            names << name;
    }
    return names;
}

std::vector<Link> links(Database &db, Owner owner)
{
    std::vector<Link> result;
    for (const Record &row :
         db.select(QStringLiteral("SELECT ID, KIKANMEI, SEL, POS_X, POS_Y, MEMO FROM %1 WHERE %2 = ? ORDER BY ID + 0")
                       .arg(tableOf(owner), ownerColumn(owner)),
                   {owner.id}))
        result.push_back(linkFrom(row));
    return result;
}

// When the owner has several rows with this name, the first by ID is used.
std::optional<Link> link(Database &db, Owner owner, const QString &name)
{
    const auto row = db.selectFirst(
        QStringLiteral(
            "SELECT ID, KIKANMEI, SEL, POS_X, POS_Y, MEMO FROM %1 WHERE %2 = ? AND KIKANMEI = ? ORDER BY ID + 0")
            .arg(tableOf(owner), ownerColumn(owner)),
        {owner.id, name});
    if (!row)
        return std::nullopt;
    return linkFrom(*row);
}

std::optional<Agency> agency(Database &db, const QString &name)
{
    const auto row = db.selectFirst(
        QStringLiteral("SELECT KIKANMEI, ZIP, TEL, ADDR1, ADDR2 FROM KIKANMEI WHERE KIKANMEI = ? ORDER BY ID + 0"),
        {name});
    if (!row)
        return std::nullopt;
    return Agency{row->text("KIKANMEI"), row->text("ZIP"), row->text("TEL"), row->text("ADDR1"), row->text("ADDR2")};
}

// Rows without a stored position are skipped. The first positioned row, by table and then by ID,
// that already holds this name decides the place outright.
QPoint newLinkPosition(Database &db, int householdId, const QString &name)
{
    std::vector<QPoint> taken;
    for (const QString &table : {QStringLiteral("KANKEI_KIKAN"), QStringLiteral("KANKEI_KIKAN_KOJIN")})
        for (const Record &row :
             db.select(QStringLiteral("SELECT KIKANMEI, POS_X, POS_Y FROM %1 WHERE SETAI_ID = ? AND POS_X IS NOT "
                                      "NULL AND POS_Y IS NOT NULL ORDER BY ID + 0")
                           .arg(table),
                       {householdId})) {
            const QPoint position(row.integer("POS_X"), row.integer("POS_Y"));
            // One agency stands in one place: a drag moves all its links of the household
            // together.
            if (row.text("KIKANMEI") == name)
                return position;
            taken.push_back(position);
        }
    return freeLinkPosition(taken);
}

// Candidates run down a column from NewLinkPosition in steps of Down, then move right by Right to
// the next column, up to DropLimit. Boxes that only touch count as free, since the tests are
// strict. For example, with one agency at NewLinkPosition, the first candidate is blocked, and the
// one Down lower in the same column is returned.
QPoint freeLinkPosition(const std::vector<QPoint> &taken)
{
    using namespace EcomapCanvas;
    // Two boxes overlap when their centres are closer than a box in both directions.
    const auto free = [&](const QPoint &spot) {
        return std::none_of(taken.begin(), taken.end(), [&](const QPoint &c) {
            return std::abs(c.x() - spot.x()) < BoxWidth && std::abs(c.y() - spot.y()) < BoxHeight;
        });
    };
    constexpr int Down = BoxHeight + 6;
    constexpr int Right = BoxWidth + 12;
    for (int x = NewLinkPosition.x(); x <= DropLimit.x(); x += Right)
        for (int y = NewLinkPosition.y(); y <= DropLimit.y(); y += Down)
            if (free({x, y}))
                return {x, y};
    return NewLinkPosition;
}

void commitHouseholdRow(Database &db, int householdId, const QString &former, const QString &name,
                        const QStringList &otherRows)
{
    // An empty name returns before anything is touched, so the former link also stays.
    if (name.isEmpty())
        return;
    const Owner owner = Owner::household(householdId);
    db.inTransaction([&] {
        // A name another row still shows keeps its link: that row would otherwise show a
        // tie that no longer exists.
        if (!former.isEmpty() && former != name && !otherRows.contains(former))
            removeLink(db, owner, former);
        // Removal comes first, so renaming to a name the owner already links only drops the old
        // link. A missing link is added with SEL 1 and an ID from STAFF_COUNTUP.
        if (!link(db, owner, name)) {
            const QPoint spot = newLinkPosition(db, householdId, name);
            db.execute(QStringLiteral("INSERT INTO KANKEI_KIKAN (ID, SETAI_ID, KIKANMEI, SEL, POS_X, POS_Y) "
                                      "VALUES (?, ?, ?, 1, ?, ?)"),
                       {db.nextSequenceValue(QStringLiteral("STAFF_COUNTUP")), householdId, name, spot.x(), spot.y()});
        }
        ensureAgency(db, name);
    });
}

void commitPersonRow(Database &db, int householdId, int castId, int row, const QString &name,
                     const QStringList &otherRows)
{
    // A castId of 0 or a blank name returns at once; a non-blank name is stored as given, blanks
    // included.
    if (castId == 0 || name.trimmed().isEmpty())
        return;
    const Owner owner = Owner::person(castId);
    const QString slot = slotColumn(row);
    db.inTransaction([&] {
        const auto stored =
            db.selectFirst(QStringLiteral("SELECT %1 AS SLOT FROM CAST_D WHERE ID = ?").arg(slot), {castId});
        // Without the person's CAST_D row the lambda returns and nothing is written.
        if (!stored)
            return;
        // The former name must be read before the UPDATE overwrites the slot; read afterwards, it
        // would be the new name and the old link would never go.
        const QString former = stored->text("SLOT");
        db.execute(QStringLiteral("UPDATE CAST_D SET %1 = ? WHERE ID = ?").arg(slot), {name, castId});
        if (!former.isEmpty() && former != name && !otherRows.contains(former))
            removeLink(db, owner, former);
        if (!link(db, owner, name)) {
            const QPoint spot = newLinkPosition(db, householdId, name);
            db.execute(
                QStringLiteral("INSERT INTO KANKEI_KIKAN_KOJIN (ID, CAST_ID, SETAI_ID, KIKANMEI, POS_X, POS_Y) "
                               "VALUES (?, ?, ?, ?, ?, ?)"),
                {db.nextSequenceValue(QStringLiteral("STAFF_COUNTUP")), castId, householdId, name, spot.x(), spot.y()});
        }
        ensureAgency(db, name);
    });
}

void syncPersonSlots(Database &db, int castId, const QStringList &shown)
{
    db.inTransaction([&] {
        // Only the first eight names fit a slot. Slots past the shown list keep their stored
        // names, and a slot that already matches is neither rewritten nor checked for a master
        // row.
        for (int i = 0; i < shown.size() && i < 8; ++i) {
            const QString slot = slotColumn(i + 1);
            const auto stored =
                db.selectFirst(QStringLiteral("SELECT %1 AS SLOT FROM CAST_D WHERE ID = ?").arg(slot), {castId});
            if (stored && stored->text("SLOT") != shown[i]) {
                db.execute(QStringLiteral("UPDATE CAST_D SET %1 = ? WHERE ID = ?").arg(slot), {shown[i], castId});
                ensureAgency(db, shown[i]);
            }
        }
    });
}

void removeHouseholdLink(Database &db, int householdId, const QString &name)
{
    removeLink(db, Owner::household(householdId), name);
}

void removePersonRow(Database &db, int castId, int row, const QString &name)
{
    if (castId == 0)
        return;
    db.inTransaction([&] {
        // Empties the slot and deletes every link of the person with that name within the same
        // inTransaction call.
        db.execute(QStringLiteral("UPDATE CAST_D SET %1 = '' WHERE ID = ?").arg(slotColumn(row)), {castId});
        removeLink(db, Owner::person(castId), name);
    });
}

void setRelation(Database &db, Owner owner, const QString &name, int sel)
{
    // Only the link that `link` finds, the first by ID with that name, changes.
    if (const auto found = link(db, owner, name))
        db.execute(QStringLiteral("UPDATE %1 SET SEL = ? WHERE ID = ?").arg(tableOf(owner)), {sel, found->id});
}

void saveAgency(Database &db, const QString &name, const Agency &details)
{
    // Every master row with the name is updated; with none, no row changes.
    db.execute(QStringLiteral("UPDATE KIKANMEI SET ZIP = ?, TEL = ?, ADDR1 = ?, ADDR2 = ? WHERE KIKANMEI = ?"),
               {details.zip, details.tel, details.addr1, details.addr2, name});
}

void saveMemo(Database &db, Owner owner, const QString &name, const QString &memo)
{
    if (const auto found = link(db, owner, name))
        db.execute(QStringLiteral("UPDATE %1 SET MEMO = ? WHERE ID = ?").arg(tableOf(owner)), {memo, found->id});
}

void moveAgency(Database &db, int householdId, const QString &name, const QPoint &centre)
{
    db.inTransaction([&] {
        // Both tables are updated by SETAI_ID, so the household's link and every person link of
        // the household to this agency share one centre. newLinkPosition later hands that same
        // place to new links.
        db.execute(QStringLiteral("UPDATE KANKEI_KIKAN SET POS_X = ?, POS_Y = ? WHERE SETAI_ID = ? AND KIKANMEI = ?"),
                   {centre.x(), centre.y(), householdId, name});
        db.execute(
            QStringLiteral("UPDATE KANKEI_KIKAN_KOJIN SET POS_X = ?, POS_Y = ? WHERE SETAI_ID = ? AND KIKANMEI = ?"),
            {centre.x(), centre.y(), householdId, name});
    });
}

} // namespace AgencyLinks
