#include "BenchDatabase.h"
#include "BenchWindow.h"
#include "BitmapView.h"
#include "EcomapPanel.h"
#include "ecomap/EcomapLoader.h"
#include "ecomap/EcomapPainter.h"

#include <QDateTime>
#include <QPushButton>

#include <benchmark/benchmark.h>

// "エコマップ" for the 41-person household with 8 household agencies and 33 person links:
// load and paint into the 1331 x 887 canvas.
static void BM_Ecomap_Draw(benchmark::State &state)
{
    BenchDatabase bench;
    bench.addLargeHousehold();
    bench.addAgencies();
    QImage canvas;
    size_t agencies = 0;
    for (auto _ : state) {
        const auto scene = EcomapLoader::loadScene(bench.db(), 1, QDateTime::currentDateTime());
        EcomapPainter::paintCanvas(canvas, *scene);
        agencies = scene->agencies.size();
    }
    state.counters["agencies"] = double(agencies);
}
BENCHMARK(BM_Ecomap_Draw)->Unit(benchmark::kMillisecond);

// Painting alone, from the loaded scene.
static void BM_Ecomap_Paint(benchmark::State &state)
{
    BenchDatabase bench;
    bench.addLargeHousehold();
    bench.addAgencies();
    const auto scene = EcomapLoader::loadScene(bench.db(), 1, QDateTime::currentDateTime());
    QImage canvas;
    for (auto _ : state)
        EcomapPainter::paintCanvas(canvas, *scene);
}
BENCHMARK(BM_Ecomap_Paint)->Unit(benchmark::kMillisecond);

// Dragging an agency in the real window: from the press to the redrawn ecomap.
static void BM_Ecomap_Drop(benchmark::State &state)
{
    BenchDatabase bench;
    bench.addLargeHousehold();
    bench.addAgencies();
    BenchWindow open(bench);
    MainWindow &window = open.window();
    window.findChild<QPushButton *>(QStringLiteral("EcoMap_Dosp"))->click();
    BitmapView *view = window.ecomapPanel()->view();
    const auto onView = [&](QPoint pixel) {
        return QPoint(pixel.x() * view->width() / 1331, pixel.y() * view->height() / 887);
    };
    QPoint at(100, 800); // on the first household agency, at (100, 820)
    int step = 10;
    for (auto _ : state) {
        BenchWindow::drag(view, onView(at), onView(at + QPoint(step, 0)));
        at += QPoint(step, 0);
        step = -step;
    }
    state.counters["agencies"] = double(window.ecomapPanel()->scene().agencies.size());
}
BENCHMARK(BM_Ecomap_Drop)->Unit(benchmark::kMillisecond);
