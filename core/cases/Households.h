#pragma once

#include "Errors.h"

#include <QDate>
#include <QString>

#include <vector>

class Database;

struct HouseholdItem {
    int householdId = 0;
    QString name;
};

struct NewHousehold {
    QString name;
    QString kana;
    bool male = true;
    QString birthDate; // "yyyy/mm/dd" as typed or picked; empty stores no date
    bool parentGeneration = false;
};

namespace Households {

// Every household whose central person is not marked as deleted, oldest first.
std::vector<HouseholdItem> list(Database &db);
// Whether the household has its row, deleted or not.
bool exists(Database &db, int householdId);

// Stores the first person and the household row together and returns the new household's
// id, which is also its first person's id and is free in both tables. Throws InputError for
// an empty name or a birth date that is no date, DbError when the database refuses; nothing
// is stored then.
int create(Database &db, const NewHousehold &input, const QDate &today);

// Marks the household as deleted on its central person; the rows stay.
void markDeleted(Database &db, int householdId);

} // namespace Households
