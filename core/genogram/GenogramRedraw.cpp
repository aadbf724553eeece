/*
 * Loads the current household's scene inside one database transaction and adds the descent point
 * and enclosure clicks kept in the application state. The canvas is then resized to the genogram
 * bitmap size if needed, and the scene is painted onto it with the default paint options.
 */
#include "genogram/GenogramRedraw.h"

#include "AppState.h"
#include "data/Database.h"
#include "genogram/Canvas.h"
#include "genogram/GenogramLoader.h"
#include "genogram/GenogramPainter.h"

#include <QPainter>

namespace Genogram {

bool redraw(Database &db, AppState &state, QImage &canvas, bool alignRows)
{
    GenogramLoader::Options options;
    options.alignRows = alignRows;
    std::optional<GenogramScene> loaded;
    db.inTransaction(
        [&] { loaded = GenogramLoader::Genogram_LoadPersons(db, state.CurrentSetaiId, state.clock.now(), options); });
    // A missing household leaves an empty scene, so the canvas still gets its background and frame
    // with nothing drawn on it.
    state.genogram = loaded ? std::move(*loaded) : GenogramScene{};
    state.genogram.descent = QPoint(state.Descent_X, state.Descent_Y);
    // std::max turns a negative Enclose_Count into an empty range rather than a reversed one.
    state.genogram.enclosure.assign(state.Enclose_Points.begin(),
                                    state.Enclose_Points.begin() + std::max(0, state.Enclose_Count));

    if (canvas.size() != QSize(GenogramCanvas::Width, GenogramCanvas::Height) ||
        canvas.format() != QImage::Format_ARGB32_Premultiplied)
        canvas = QImage(GenogramCanvas::Width, GenogramCanvas::Height, QImage::Format_ARGB32_Premultiplied);
    // The picture paints its own background and frame: nothing of an earlier one survives.
    QPainter painter(&canvas);
    GenogramPainter::paint(painter, state.genogram);
    return loaded.has_value();
}

} // namespace Genogram
