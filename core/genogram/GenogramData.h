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

// Everything one drawing of a household needs, as loaded from the database. Painting is a
// function of this, the enclosure points and the paint options alone.
struct GenogramData {
    static constexpr int RowCount = 61;

    std::vector<DispData> Disp_list; // in table order; Disp_count is its size
    std::array<int, RowCount> Row_Y{};
    Extent Genogram_Extent;
    std::vector<RelationLine> relations;
    // Stored positions of every person of the household by CAST_ID, where relation
    // sources of other related persons are looked up.
    QHash<int, QPoint> storedPositions;
    QDate registDate;
    // The hidden member list: one comma text per person, "name","relationship","id".
    QStringList memberItems;

    int Disp_count() const { return int(Disp_list.size()); }
    // The shown name of the household's first person; empty when it is not shown.
    QString targetName() const { return Disp_list.empty() ? QString() : Disp_list.front().Name; }
};
