#pragma once

#include <QDate>
#include <QHash>
#include <QPoint>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// One person as the drawings see it.
struct DrawnPerson {
    int code = 0;   // the relationship position code, CAST_SEL
    int castId = 0; // CAST_ID
    int rowId = 0;  // ID, equal to CAST_ID by the data model
    int x = 0;      // the top-centre of the 50 x 50 symbol
    int y = 0;
    QRgb penColour = 0;          // by group; not drawn on the genogram
    QRgb fill = 0xFFFFFFFF;      // grey for the deceased
    QString name;                // empty unless shown
    int age = -1;                // whole years on the drawing's day; -1 without a birth date
    QString sex;                 // "男", "女" or anything else (a triangle)
    bool central = false;        // MAIN: the central person, with an inner outline
    bool showName = false;       // NAME_DISP
    bool deceased = false;       // SIBOU_FLAG
    bool detailsUnknown = false; // SYOUSAIFUMEI_FLAG: a dotted outline
    bool divorced = false;       // RIKON_FLAG: two slashes on the partner line
    bool separated = false;      // BEKKYO_FLAG: one slash
    int custody = -1;            // SINKEN 0 … 3 for a descendant, -1 for others
    int relationSource1 = 0;     // the persons a related person outside the family hangs from
    int relationSource2 = 0;
    QString annotation; // TYUSYAKU
};

// Model-unit bounds around all loaded persons (used to crop clipboard pictures).
struct Extent {
    int Left = 10000;
    int Top = 10000;
    int Right = 0;
    int Bottom = 0;
};

// Where a genogram relation line starts when its first person's stored x or y is negative:
// a line never starts off the canvas. The ecomap draws the stored position as it is.
constexpr int RelationStartRepair = 100;

// A relation line between two persons of the household, at their stored positions.
struct RelationLine {
    int sel = 0;
    QPoint first;
    QPoint second;

    // Where the genogram starts the line.
    QPoint repairedFirst() const
    {
        return {first.x() < 0 ? RelationStartRepair : first.x(), first.y() < 0 ? RelationStartRepair : first.y()};
    }
};

// The descent point of a household that was never shifted.
constexpr QPoint StandardDescent(363, 360);

// One person in the household's member list, as the details panel offers it for relation
// lines and relation sources.
struct Member {
    QString name;
    QString relationship;
    int castId = 0;
};

// Everything one picture of a household shows: the loaded persons, the resolved relation
// lines, the enclosure points, the descent point, the extent and the member list. Loading
// makes it from the database; painting is a function of it and the paint options alone.
struct GenogramScene {
    static constexpr int RowCount = 61; // only the first 15 row classes are used
    // The row classes of row alignment: persons of one class share one row.
    enum RowClass : int {
        OthersRow = 0,   // other related persons
        ChildrenRow = 1, // the central child, siblings, children
        ParentsRow = 2,  // the father and the mother
        FathersOtherWivesRow = 3,
        MothersOtherHusbandsRow = 4,
        FathersOtherWivesPartnersRow = 5,
        MothersOtherHusbandsPartnersRow = 6,
        GrandparentsRow = 7,
        FathersSiblingsRow = 8,
        MothersSiblingsRow = 9,
        GreatGrandparentsRow = 10,
        MothersOtherHusbandsChildrenRow = 11,
        FathersOtherWivesCouplesChildrenRow = 12,
        FathersOtherWivesChildrenRow = 13,
        MothersOtherHusbandsCouplesChildrenRow = 14,
    };

    std::vector<DrawnPerson> persons; // in table order; Disp_count is its size
    std::array<int, RowCount> rowY{};
    Extent extent;
    std::vector<RelationLine> relations;
    // Stored positions of every person of the household by CAST_ID, where relation
    // sources of other related persons are looked up.
    QHash<int, QPoint> storedPositions;
    QDate registDate;
    std::vector<Member> members;      // every person of the household, in table order
    std::vector<QPoint> enclosure;    // the household enclosure's clicks, in order
    QPoint descent = StandardDescent; // where the parents' descent line drops

    int personCount() const { return int(persons.size()); }
    // The parents' row as drawn, 0 while there are no parents.
    int parentsRowY() const { return rowY[ParentsRow]; }
    // The shown name of the household's first person; empty when it is not shown.
    QString targetName() const { return persons.empty() ? QString() : persons.front().name; }
};
