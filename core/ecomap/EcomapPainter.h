#pragma once

#include "ecomap/EcomapScene.h"

#include <QImage>

#include <functional>

class QPainter;

// Painting of the ecomap: a pure function of the scene.
namespace EcomapPainter {

// The whole picture over white, in this order: the household's agencies with their lines,
// the household circle (its white disc hides the inner part of those lines), the family
// lines shifted by the origin, the persons' agencies with their lines, and the person
// symbols on top. `abandon` is asked between lines: true leaves the picture unfinished.
void paint(QPainter &painter, const EcomapScene &scene, const std::function<bool()> &abandon = {});

// The picture on the ecomap bitmap (1331 x 887), which is made that size first if needed.
void paintCanvas(QImage &canvas, const EcomapScene &scene, const std::function<bool()> &abandon = {});
// The whole picture on white, for a printer or a page at their own resolution.
void paintOnWhite(QPainter &painter, const EcomapScene &scene, const std::function<bool()> &abandon = {});

// One agency's line from its anchor to its centre in the style of its relation type.
void drawAgencyLine(QPainter &painter, int sel, const QPoint &anchor, const QPoint &centre);

} // namespace EcomapPainter
