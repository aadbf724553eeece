#pragma once

#include "genogram/GenogramData.h"

#include <QImage>
#include <QPen>
#include <QPoint>

#include <span>

class QPainter;

// How a drawing of the family differs between the genogram and the ecomap, which draws
// the same family inside its household circle.
struct PaintOptions {
    enum class Variant { Genogram, Ecomap };

    Variant variant = Variant::Genogram;
    QPoint origin;        // added to every point drawn
    qint64 scale = 10000; // ten-thousandths: 10000 draws one model unit as one pixel
    int descentX = 363;   // x of the parents' descent line
};

// Painting of the family diagram: a pure function of the loaded household, the enclosure
// points and the options. Lines and symbols are separate passes because the ecomap draws
// its agencies between them.
namespace GenogramPainter {

// Background (genogram only), relation lines, family lines with their slashes, the
// children of other partners, and the household enclosure.
void Genogram_DrawLines(QPainter &painter, const GenogramData &data, std::span<const QPoint> enclosure,
                        const PaintOptions &options, const QSize &canvasSize);

// The person symbols with their marks, ages, names and annotations.
void Genogram_DrawSymbols(QPainter &painter, const GenogramData &data, const PaintOptions &options);

// The hatched "trouble" line from (x1, y1) towards (x2, y2), in model units.
void Genogram_DrawConflictLine(QPainter &painter, int x1, int y1, int x2, int y2, qint64 scale);

// A complete genogram redraw onto the canvas bitmap: lines, then symbols.
void paint(QImage &canvas, const GenogramData &data, std::span<const QPoint> enclosure,
           const PaintOptions &options = {});

// The pen of every stroke on the diagrams: flat ends, mitred corners.
QPen diagramPen(const QColor &colour, qreal width, Qt::PenStyle style = Qt::SolidLine);

// The model-to-pixel conversion of every drawing: v x scale / 10000, halves to even.
int scaled(int v, qint64 scale);

} // namespace GenogramPainter
