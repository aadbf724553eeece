/*
 * Gathers one household's persons, relation lines and agency links in a single read transaction,
 * and maps each CAST_ID to the first person in ID order that carries it. The accessors hand out
 * the stored vectors as read. linesFrom and linksOf filter those vectors per person through
 * ownedBy, which answers only for the holder of the person's number, so a number two persons share
 * yields rows for just one of them.
 */
#include "cases/HouseholdContents.h"

HouseholdContents HouseholdContents::read(Database &db, int householdId)
{
    HouseholdContents contents;
    // Every read here, as every read of one household's or person's rows, sorts by
    // "ID + 0": sorted by the bare key the engine walks the key's whole index in order,
    // a hundred thousand households' worth, instead of taking the few rows through the
    // household's index and sorting them.
    db.inTransaction([&] {
        contents.m_persons = db.select(
            QStringLiteral("SELECT ID, CAST_ID, MAIN, NAME, KANA, ZOKUGAR, SEX, B_DAY, TYUSYAKU, CAST_SEL, PNT_X, "
                           "PNT_Y, NAME_DISP, RIKON_FLAG, BEKKYO_FLAG, SIBOU_FLAG, SYOUSAIFUMEI_FLAG, SINKEN, "
                           "KANKEI_MOTO_ID_1, KANKEI_MOTO_ID_2 FROM CAST_D WHERE SETAI_ID = ? ORDER BY ID + 0"),
            {householdId});
        // With no persons the line and link reads are skipped, so both vectors stay empty even if
        // rows under this SETAI_ID exist.
        if (contents.m_persons.empty())
            return;
        for (size_t i = 0; i < contents.m_persons.size(); ++i) {
            const int castId = contents.m_persons[i].integer("CAST_ID");
            // Insert only when absent: the persons arrive in ID order, so the earliest index stays
            // the holder.
            if (!contents.m_holders.contains(castId))
                contents.m_holders.insert(castId, int(i));
        }
        // Only CAST_ID_1 is tested here; the far end, CAST_ID_2, is not checked.
        for (Record &line :
             db.select(QStringLiteral("SELECT ID, CAST_ID_1, CAST_ID_2, SEL, KANKEISYA FROM KANKEI_SETAI "
                                      "WHERE SETAI_ID = ? ORDER BY ID + 0"),
                       {householdId}))
            if (contents.m_holders.contains(line.integer("CAST_ID_1")))
                contents.m_relationLines.push_back(std::move(line));
        for (Record &link : db.select(QStringLiteral("SELECT ID, CAST_ID, KIKANMEI, SEL, POS_X, POS_Y FROM "
                                                     "KANKEI_KIKAN_KOJIN WHERE SETAI_ID = ? ORDER BY ID + 0"),
                                      {householdId}))
            if (contents.m_holders.contains(link.integer("CAST_ID")))
                contents.m_personLinks.push_back(std::move(link));
    });
    return contents;
}

std::vector<const Record *> HouseholdContents::ownedBy(size_t person, const std::vector<Record> &rows,
                                                       const char *column) const
{
    std::vector<const Record *> owned;
    const int castId = m_persons.at(person).integer("CAST_ID");
    // at() above throws std::out_of_range for an index past persons(); a person whose number
    // another person holds gets an empty vector.
    if (holderOf(castId) != int(person))
        return owned;
    for (const Record &row : rows)
        if (row.integer(column) == castId)
            owned.push_back(&row);
    return owned;
}

std::vector<const Record *> HouseholdContents::linesFrom(size_t person) const
{
    return ownedBy(person, m_relationLines, "CAST_ID_1");
}

std::vector<const Record *> HouseholdContents::linksOf(size_t person) const
{
    return ownedBy(person, m_personLinks, "CAST_ID");
}
