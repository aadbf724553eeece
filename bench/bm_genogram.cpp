#include "BenchDatabase.h"
#include "genogram/Canvas.h"
#include "genogram/GenogramLoader.h"
#include "genogram/GenogramPainter.h"
#include "genogram/Sprites.h"

#include <QDateTime>

#include <benchmark/benchmark.h>

namespace {

// Household 1: 41 persons with 40 relation lines, names and annotations.
struct LargeHousehold {
    LargeHousehold() { bench.addLargeHousehold(); }
    GenogramScene load() { return *GenogramLoader::loadScene(bench.db(), 1, QDateTime::currentDateTime()); }
    BenchDatabase bench;
};

} // namespace

// Choosing the household: load its scene from the database and paint the whole genogram.
static void BM_Genogram_Redraw(benchmark::State &state)
{
    LargeHousehold household;
    QImage canvas = GenogramCanvas::blank();
    int persons = 0;
    for (auto _ : state) {
        const GenogramScene scene = household.load();
        GenogramPainter::paintCanvas(canvas, scene);
        persons = scene.personCount();
    }
    state.counters["persons"] = persons;
}
BENCHMARK(BM_Genogram_Redraw)->Unit(benchmark::kMillisecond);

// Painting alone, from the loaded scene.
static void BM_Genogram_Paint(benchmark::State &state)
{
    LargeHousehold household;
    QImage canvas = GenogramCanvas::blank();
    const GenogramScene data = household.load();
    for (auto _ : state)
        GenogramPainter::paintCanvas(canvas, data);
    state.counters["relations"] = double(data.relations.size());
}
BENCHMARK(BM_Genogram_Paint)->Unit(benchmark::kMillisecond);

// Painting with an empty sprite cache, as the first drawing of a household does: every
// symbol, name and annotation is rendered afresh.
static void BM_Genogram_PaintCold(benchmark::State &state)
{
    LargeHousehold household;
    QImage canvas = GenogramCanvas::blank();
    const GenogramScene data = household.load();
    for (auto _ : state) {
        state.PauseTiming();
        Sprites::clear();
        state.ResumeTiming();
        GenogramPainter::paintCanvas(canvas, data);
    }
}
BENCHMARK(BM_Genogram_PaintCold)->Unit(benchmark::kMillisecond);
