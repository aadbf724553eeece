#pragma once

#include <QImage>

// The genogram bitmap: fixed at the size of the control that shows it.
namespace GenogramCanvas {

constexpr int Width = 750;
constexpr int Height = 598;

// A blank canvas: opaque white with the grey frame.
QImage blank();

} // namespace GenogramCanvas
