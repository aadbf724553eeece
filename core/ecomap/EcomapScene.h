#pragma once

#include "genogram/GenogramScene.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

// The ecomap canvas: the bitmap the ecomap panel shows at 0.81 of its size.
namespace EcomapCanvas {

constexpr int Width = 1331;
constexpr int Height = 887;
// Where the family's (0, 0) lands: the family is its genogram shifted by this.
constexpr QPoint Origin(200, 80);
// The household's agency lines end here.
constexpr QPoint Centre(Width / 2, Height / 2);
// The household circle is the ellipse inscribed in this rectangle.
constexpr QRect HouseholdCircle(Origin.x() + 20, Origin.y() + 50, 780, 500);
// An agency box is the ellipse inscribed in this size around the agency's centre.
constexpr int BoxWidth = 168;
constexpr int BoxHeight = 54;
// How far from its centre a press still picks an agency.
constexpr int PickHalfWidth = 80;
constexpr int PickHalfHeight = 25;
// Where an agency can be dropped: the canvas short of a strip at the right and bottom.
constexpr QPoint DropLimit(1280, 800);

// The point an agency dropped at a canvas point takes: rounded to whole pixels (halves to
// the even neighbour), then kept within 0 … DropLimit.
QPoint dropPoint(const QPointF &canvasPoint);

} // namespace EcomapCanvas

// One agency as the ecomap draws it: a household's link, or a person's.
struct DrawnAgency {
    QString name;
    QPoint centre;
    int sel = 0;   // the relation type, 0 … 5; other codes draw no line
    QPoint anchor; // where its line starts: the canvas centre, or the person's symbol middle
    bool ofHousehold = false;
};

// Everything one ecomap picture shows: the household's family as its genogram scene, and
// every agency drawn, the household's first, in the order they are drawn.
struct EcomapScene {
    GenogramScene family;
    std::vector<DrawnAgency> agencies;

    // The topmost (last drawn) agency whose pick area holds the canvas point, -1 for none.
    int agencyAt(const QPoint &canvasPoint) const;
    // "X=x" "X=y" for every agency drawn, in order.
    QStringList positionLines() const;
};
