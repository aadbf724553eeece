#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// Each person's relationship to the household's central person, derived from where the
// person stands (the relationship position code), the sex and, between siblings, the birth
// dates. The stored relationship text will not do: it is written relative to the person a
// relative was added from, so the mother's father is stored as "父親" beside the real one.
namespace Kinship {

struct Person {
    int castSel = 0;
    std::optional<bool> male; // none when no sex is recorded
    QDate birthDate;          // invalid when unknown
    bool central = false;     // marked as the household's central person (MAIN)
    QString storedRelationship;
};

struct Roles {
    // One per person, in the order given ("本人", "父", "母方祖母", "弟1", …).
    std::vector<QString> roles;
    // No single central person could serve (none, several, or one the codes do not lead
    // from): the roles are the central child's, and titles say "基準: 児童".
    bool fromCentralChild = false;
};

// Persons in the order of the member table. Two persons who would read the same are
// numbered in that order ("弟1", "弟2").
Roles derive(const std::vector<Person> &persons);

} // namespace Kinship
