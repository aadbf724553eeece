#pragma once

#include "ecomap/EcomapScene.h"

#include <QImage>

class QPainter;

// Painting of the ecomap: a pure function of the scene.
namespace EcomapPainter {

// The whole picture over white, in this order: the household's agencies with their lines,
// the household circle (its white disc hides the inner part of those lines), the family
// lines shifted by the origin, the persons' agencies with their lines, and the person
// symbols on top.
void paint(QPainter &painter, const EcomapScene &scene);

// The picture on the ecomap bitmap (1331 x 887), which is made that size first if needed.
void paintCanvas(QImage &canvas, const EcomapScene &scene);
// The whole picture on white, for a printer or a page at their own resolution.
void paintOnWhite(QPainter &painter, const EcomapScene &scene);

// One agency's line from its anchor to its centre in the style of its relation type.
void drawAgencyLine(QPainter &painter, int sel, const QPoint &anchor, const QPoint &centre);

} // namespace EcomapPainter
