#include "AppState.h"
#include "BenchDatabase.h"
#include "genogram/Canvas.h"
#include "genogram/GenogramPainter.h"
#include "genogram/GenogramRedraw.h"
#include "genogram/Sprites.h"

#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

struct LargeHousehold {
    LargeHousehold()
    {
        bench.addLargeHousehold();
        state.CurrentSetaiId = 1;
        state.Descent_X = 363;
    }
    BenchDatabase bench;
    AppState state;
};

} // namespace

// Choosing the household: load from the database and paint the whole genogram.
static void BM_Genogram_Redraw(benchmark::State &state)
{
    LargeHousehold household;
    QImage canvas = GenogramCanvas::blank();
    for (auto _ : state)
        Genogram::redraw(household.bench.db(), household.state, canvas);
    state.counters["persons"] = household.state.genogram.Disp_count();
}
BENCHMARK(BM_Genogram_Redraw)->Unit(benchmark::kMillisecond);

// Painting alone, from the loaded tables.
static void BM_Genogram_Paint(benchmark::State &state)
{
    LargeHousehold household;
    QImage canvas = GenogramCanvas::blank();
    Genogram::redraw(household.bench.db(), household.state, canvas);
    const GenogramScene data = household.state.genogram;
    for (auto _ : state) {
        QPainter painter(&canvas);
        GenogramPainter::paint(painter, data);
    }
    state.counters["relations"] = double(data.relations.size());
}
BENCHMARK(BM_Genogram_Paint)->Unit(benchmark::kMillisecond);

// Painting with an empty sprite cache, as the first drawing of a household does: every
// symbol, name and annotation is rendered afresh.
static void BM_Genogram_PaintCold(benchmark::State &state)
{
    LargeHousehold household;
    QImage canvas = GenogramCanvas::blank();
    Genogram::redraw(household.bench.db(), household.state, canvas);
    const GenogramScene data = household.state.genogram;
    for (auto _ : state) {
        state.PauseTiming();
        Sprites::clear();
        state.ResumeTiming();
        QPainter painter(&canvas);
        GenogramPainter::paint(painter, data);
    }
}
BENCHMARK(BM_Genogram_PaintCold)->Unit(benchmark::kMillisecond);
