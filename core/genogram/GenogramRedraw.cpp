#include "genogram/GenogramRedraw.h"

#include "AppState.h"
#include "data/Database.h"
#include "genogram/Canvas.h"
#include "genogram/GenogramLoader.h"
#include "genogram/GenogramPainter.h"

namespace Genogram {

bool redraw(Database &db, AppState &state, QImage &canvas, bool alignRows)
{
    GenogramLoader::Options options;
    options.alignRows = alignRows;
    std::optional<GenogramData> loaded;
    db.inTransaction(
        [&] { loaded = GenogramLoader::Genogram_LoadPersons(db, state.CurrentSetaiId, state.clock.now(), options); });
    state.genogram = loaded ? std::move(*loaded) : GenogramData{};

    // Every redraw starts from a clean canvas: the background fill keeps the last row and
    // column for the frame, and nothing of an earlier picture may survive there.
    GenogramCanvas::clear(canvas);
    PaintOptions paintOptions;
    paintOptions.descentX = state.Descent_X;
    const std::span<const QPoint> enclosure(state.Enclose_Points.data(), size_t(std::max(0, state.Enclose_Count)));
    GenogramPainter::paint(canvas, state.genogram, enclosure, paintOptions);
    return loaded.has_value();
}

} // namespace Genogram
