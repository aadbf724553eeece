#pragma once

#include "data/Database.h"

#include <QHash>

#include <vector>

// What belongs to one household, by the one rule every output (genogram, ecomap, report)
// reads through, so that they always show the same rows: its persons are the CAST_D rows
// with its SETAI_ID; a relation line or a person's agency link is its own when stored under
// the same SETAI_ID and naming one of its persons by CAST_ID (a line by CAST_ID_1, where it
// starts; the genogram draws it when its other end is a person of the household too).
// Where two of its persons share a CAST_ID (possible in files from before the number was
// kept unique), the first of them in ID order holds the number: lines and links are never
// shown for both.
class HouseholdContents {
public:
    // Reads the household's rows; nothing for a household without persons.
    static HouseholdContents read(Database &db, int householdId);

    // In ID order: ID, CAST_ID, MAIN, NAME, KANA, ZOKUGAR, SEX, B_DAY, TYUSYAKU, CAST_SEL,
    // PNT_X, PNT_Y, NAME_DISP, the flags, SINKEN, KANKEI_MOTO_ID_1, KANKEI_MOTO_ID_2.
    const std::vector<Record> &persons() const { return m_persons; }
    // In ID order: ID, CAST_ID_1, CAST_ID_2, SEL, KANKEISYA.
    const std::vector<Record> &relationLines() const { return m_relationLines; }
    // In ID order: ID, CAST_ID, KIKANMEI, SEL, POS_X, POS_Y.
    const std::vector<Record> &personLinks() const { return m_personLinks; }

    // The index in persons() of the person holding the number; -1 when none does.
    int holderOf(int castId) const { return m_holders.value(castId, -1); }
    // The lines that start at the person (CAST_ID_1), and the person's links, in ID order;
    // empty for a person whose number another person holds.
    std::vector<const Record *> linesFrom(size_t person) const;
    std::vector<const Record *> linksOf(size_t person) const;

private:
    std::vector<const Record *> ownedBy(size_t person, const std::vector<Record> &rows, const char *column) const;

    std::vector<Record> m_persons;
    std::vector<Record> m_relationLines;
    std::vector<Record> m_personLinks;
    QHash<int, int> m_holders;
};
