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
struct DispData {
    int Cast_sel = 0;
    int Cast_no = 0;
    int X = 0;
    int Y = 0;
    QRgb Pen_color = 0;
    QRgb Brush_color = 0xFFFFFFFF;
    int Brush_style = 0;
    QString Name;
    int Age = -1;
    QString Sex;
    int Sibou = 0;
    int ID = 0;
    int SyousaiFumei = 0;
    int Taisyousya = 0;
    int Name_disp = 0;
    int Rikon = 0;
    int Bekkyo = 0;
    int Sinken = -1;
    int Kankeimoto1 = 0;
    int Kankeimoto2 = 0;
    QString Tyusyaku;
};

// Model-unit bounds around all loaded persons (used to crop clipboard pictures).
struct Extent {
    int Left = 10000;
    int Top = 10000;
    int Right = 0;
    int Bottom = 0;
};

// A relation line between two persons of the household, resolved to their stored
// positions (the first person's repaired to 100 where it was negative).
struct RelationLine {
    int sel = 0;
    QPoint first;
    QPoint second;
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
    static constexpr int RowCount = 61;
    static constexpr int ParentsRow = 2; // the row class of the father and the mother

    std::vector<DispData> Disp_list; // in table order; Disp_count is its size
    std::array<int, RowCount> Row_Y{};
    Extent Genogram_Extent;
    std::vector<RelationLine> relations;
    // Stored positions of every person of the household by CAST_ID, where relation
    // sources of other related persons are looked up.
    QHash<int, QPoint> storedPositions;
    QDate registDate;
    std::vector<Member> members;      // every person of the household, in table order
    std::vector<QPoint> enclosure;    // the household enclosure's clicks, in order
    QPoint descent = StandardDescent; // where the parents' descent line drops

    int Disp_count() const { return int(Disp_list.size()); }
    // The parents' row as drawn, 0 while there are no parents.
    int parentsRowY() const { return Row_Y[ParentsRow]; }
    // The shown name of the household's first person; empty when it is not shown.
    QString targetName() const { return Disp_list.empty() ? QString() : Disp_list.front().Name; }
};
