#pragma once

#include "genogram/GenogramScene.h"

#include <QDate>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class Database;

// Adding persons to a household relative to a base person already drawn.
namespace Relatives {

// A person can serve as the base for adding a relative when its code is 0 or ends in 0.
bool canServeAsBase(int castSel);

// The relationships offered from a base person, in the order of their choice indexes.
QStringList choicesFor(int baseCastSel);

// The sex a relationship implies (true for male): fathers, mothers and partners have one;
// none for siblings and children, whose sex only the person adding them knows.
std::optional<bool> impliedSex(int baseCastSel, int choice);

// Horizontal offsets from the descent line for the children of the central parents when
// there are `count` of them; index beyond the count gives 0.
int childOffset(int count, int index);

struct NewMember {
    int baseCastSel = 0;
    QPoint slot;     // the base person as drawn (SX, SY)
    int choice = -1; // index into choicesFor(baseCastSel)
    QString name;
    QString kana;
    std::optional<bool> male; // the sex buttons; none when neither is pressed
    QString birthDate;        // "yyyy/mm/dd" or empty
    bool divorced = false;
    bool separated = false;
    bool detailsUnknown = false;
};

// The person a relative is added to, as the last drawing shows it.
struct Base {
    int castSel = 0;
    int castId = 0;
    QPoint slot; // its drawn top-centre (SX, SY)
};

struct Household {
    int householdId = 0;
    int descentX = StandardDescent.x();
    int descentY = StandardDescent.y();
    int parentsRowY = 0; // the parents' row of the last drawing; 0 when no parent was drawn
};

struct Added {
    int castId = 0;  // 0 when refused
    QString refusal; // the message when refused
};

// Stores the new person with its code, position, sex, flags and relationship text, and
// re-spaces its row where the rules say so. Refuses (with the message to show, storing
// nothing) when the group the person would join is full. Throws InputError for a birth
// date that is no date.
Added add(Database &db, const Household &household, const NewMember &member);

// A related person outside the family at (120, 250), or, when someone is drawn there, at
// the next spot below (then to the right) that covers no one; returns its id.
int addOtherRelated(Database &db, int householdId, int baseCastId, const QDate &today);

// Where the next related person goes: the first of the spots from (120, 250) downwards,
// column by column, whose symbol covers none of the given top-centres.
QPoint freeSpotForOtherRelated(const std::vector<QPoint> &occupied);

} // namespace Relatives
