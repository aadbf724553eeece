#pragma once

#include <QImage>

struct AppState;
class Database;

namespace Genogram {

// Loads the current household into the shared drawing tables and paints the whole genogram
// onto the canvas bitmap; the one redraw that the window and the picture export share.
// Returns false when the household does not exist (the canvas is then repainted empty).
bool redraw(Database &db, AppState &state, QImage &canvas, bool alignRows = false);

} // namespace Genogram
