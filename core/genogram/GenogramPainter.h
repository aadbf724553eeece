#pragma once

#include "genogram/Canvas.h"
#include "genogram/GenogramScene.h"

#include <QImage>
#include <QPen>
#include <QPointF>
#include <QRect>

class QPainter;

// How one picture of the family is drawn: the genogram on its own canvas, or the family
// inside the ecomap's household circle, at an origin and a scale.
struct PaintOptions {
    enum class Variant { Genogram, Ecomap };

    Variant variant = Variant::Genogram;
    QPointF origin;     // where the model's (0, 0) lands on the device
    double scale = 1.0; // device pixels per model unit
    // The area the genogram's background and frame cover, in device pixels; empty for
    // neither (a print or a page has its own white).
    QRect target{0, 0, GenogramCanvas::Width, GenogramCanvas::Height};
};

// Painting of the family diagram: a pure function of the scene and the options. Every
// picture of a household, on screen, in a file, on the clipboard or on paper, comes from
// paint(); the two passes are public for the ecomap, which draws its agencies between them.
namespace GenogramPainter {

// The whole picture: (genogram) background and frame over the target, then lines, then
// symbols, through the painter's transform moved to the origin and scaled.
void paint(QPainter &painter, const GenogramScene &scene, const PaintOptions &options = {});

// The picture on the genogram bitmap (750 x 598), which is made that size first if needed.
void paintCanvas(QImage &canvas, const GenogramScene &scene);

// The part of the canvas that copies and prints take: the persons' extent with its margins.
QRect extentRect(const GenogramScene &scene);
// That part drawn afresh without background, its top-left at the painter's (0, 0): for a
// printer or a page, at their own resolution.
void paintExtent(QPainter &painter, const GenogramScene &scene);

// Relation lines, family lines with their slashes, the children of other partners and the
// household enclosure, in model units.
void drawLines(QPainter &painter, const GenogramScene &scene, const PaintOptions &options);
// The person symbols with their marks, ages, names and annotations, in model units.
void drawSymbols(QPainter &painter, const GenogramScene &scene, const PaintOptions &options);

// The hatched "trouble" line from one point towards another, in model units.
void drawConflictLine(QPainter &painter, const QPoint &from, const QPoint &to);

// The pen of every stroke on the diagrams: flat ends, mitred corners.
QPen diagramPen(const QColor &colour, qreal width, Qt::PenStyle style = Qt::SolidLine);

} // namespace GenogramPainter
