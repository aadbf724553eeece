#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

class Database;

// The details of one person, its relation lines with the others and its deletion.
namespace Members {

// The relationship labels offered in the details ("父親" … "家族以外"), by index.
const QStringList &relationshipLabels();

struct Details {
    QString name;
    QString kana;
    QString birthDate; // "yyyy/mm/dd" or empty
    QString zip;
    QString addr1;
    QString addr2;
    QString tel;
    QString job;
    QString memo;
    QString annotation;
    QString sex;                // "男", "女" or "不"
    int relationshipIndex = -1; // -1 leaves the stored relationship text
    int custody = -1;           // 0..3, or -1 to leave it
    bool main = false;
    bool nameDisp = false;
    bool separated = false;
    bool divorced = false;
    bool detailsUnknown = false;
    bool deceased = false;

    bool operator==(const Details &) const = default;
};

struct Person {
    int castId = 0;
    int castSel = 0;
    bool otherRelated = false; // POINT_MOVE_FLAG = 1
    QString relationship;
    int custody = 0;
    Details details;
};

std::optional<Person> load(Database &db, int castId);

// Saves the details into the person's row, and a central person's reading into the
// household. False when the person no longer exists. Throws InputError for a birth date
// that is no date.
bool save(Database &db, int householdId, int castId, const Details &details);

// Removes the person with everything that refers to it: its relation lines, its agency
// links, and its place as relation source of related persons.
void remove(Database &db, int castId);

// Relation types between persons: 0 関係あり, 1 良好, 2 トラブル, 3 希薄, 4 不明; 5 removes.
constexpr int RemoveRelation = 5;

// The stored type between two persons, whichever of them is first.
std::optional<int> relationType(Database &db, int a, int b);
// Sets (types 0..4) or removes (5) the relation line between the selected person and the
// picked member; one row per pair.
void setRelation(Database &db, int householdId, int selected, int partner, int type, const QString &partnerLabel);

// Stores a relation source (slot 1 or 2) of a related person outside the family.
void setRelationSource(Database &db, int castId, int slot, int sourceCastId, const QString &sourceLabel);

} // namespace Members
