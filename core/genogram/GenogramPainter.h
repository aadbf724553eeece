#pragma once

#include "genogram/Canvas.h"
#include "genogram/GenogramScene.h"

#include <QImage>
#include <QPen>
#include <QPointF>
#include <QRect>

#include <functional>
#include <vector>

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
    // Asked between lines and between persons: true leaves the picture unfinished (a
    // program asked to end stops a long picture at once).
    std::function<bool()> abandon;
};

// Painting of the family diagram: a pure function of the scene and the options. Every
// picture of a household, on screen, in a file, on the clipboard or on paper, comes from
// paint(); the two passes are public for the ecomap, which draws its agencies between them.
namespace GenogramPainter {

// The whole picture: (genogram) background and frame over the target, then lines, then
// symbols, through the painter's transform moved to the origin and scaled.
void paint(QPainter &painter, const GenogramScene &scene, const PaintOptions &options = {});

// The picture on the genogram bitmap (750 x 598), which is made that size first if needed;
// `abandon` as in the paint options.
void paintCanvas(QImage &canvas, const GenogramScene &scene, const std::function<bool()> &abandon = {});

// The part of the canvas that copies and prints take: the persons' extent with its margins,
// widened to hold every text drawn for them whole with a margin.
QRect extentRect(const GenogramScene &scene);
// Where the person's age, name and annotation are drawn, in model units; empty without texts.
QRectF textBounds(const DrawnPerson &p);
// That part drawn afresh without background, its top-left at the painter's (0, 0): for a
// printer or a page, at their own resolution.
void paintExtent(QPainter &painter, const GenogramScene &scene);

// Relation lines, family lines with their slashes, the children of other partners and the
// household enclosure, in model units.
void drawLines(QPainter &painter, const GenogramScene &scene, const PaintOptions &options);
// The person symbols with their marks, ages, names and annotations, in model units.
void drawSymbols(QPainter &painter, const GenogramScene &scene, const PaintOptions &options);

// The hatched "trouble" line from one point towards another, in model units: only the part
// that shows on the painter's device (and within its clip).
void drawConflictLine(QPainter &painter, const QPoint &from, const QPoint &to);
// Its pieces (each step's stretch of line and its two ticks) that can show within `visible`
// (model units), at the places drawing the whole line would put them.
std::vector<QLineF> conflictLinePieces(const QPoint &from, const QPoint &to, const QRectF &visible);
// A straight line in the painter's pen. A dashed line is cut to the part that shows first,
// starting a whole number of pattern repeats along: the dashes stay where drawing the whole
// line puts them, and a line reaching far off the picture costs only its part on it.
void drawPatternedLine(QPainter &painter, const QPointF &from, const QPointF &to);
// That cut: the part of the line from `from` to `to` that reaches into `visible`, widened to
// whole repeats of `period` counted from `from`; a null line when none of it does.
QLineF shownPartOfLine(const QPointF &from, const QPointF &to, qreal period, const QRectF &visible);
// The part of the model that the painter's device (and clip) shows, in model units.
QRectF visibleArea(const QPainter &painter);

// The pen of every stroke on the diagrams: flat ends, mitred corners.
QPen diagramPen(const QColor &colour, qreal width, Qt::PenStyle style = Qt::SolidLine);

} // namespace GenogramPainter
