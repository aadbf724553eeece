#pragma once

#include <QImage>

// The genogram bitmap: fixed at the size of the control that shows it.
namespace GenogramCanvas {

constexpr int Width = 750;
constexpr int Height = 598;

// A blank canvas: opaque white with the grey frame.
QImage blank();
// Makes the image a blank canvas, in place when it has the canvas's size and format (a
// redraw then costs no new bitmap).
void clear(QImage &image);

} // namespace GenogramCanvas
