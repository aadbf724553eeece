#include "AppState.h"
#include "BenchDatabase.h"
#include "HouseholdListPanel.h"
#include "QtUi.h"
#include "cases/Households.h"
#include "ecomap/EcomapLoader.h"
#include "ecomap/EcomapPainter.h"
#include "genogram/Canvas.h"
#include "genogram/GenogramLoader.h"
#include "genogram/GenogramPainter.h"
#include "output/CsvReport.h"

#include <QDateTime>
#include <QListWidget>
#include <QWidget>

#include <benchmark/benchmark.h>

// The same actions on the same 41-person household (its 8 household agencies and 33
// person links) in a file that holds it alone and in an office's file of 100,000
// households: the argument is the number of households. `make bench` runs them
// interleaved, 5 times each; the goal is the same time on both.
namespace {

constexpr int OfficeHouseholds = 100000;

struct OfficeFile {
    explicit OfficeFile(int households)
    {
        db.setFile(BenchDatabase::officeFolder(households) + QStringLiteral("/DB/HARUNIRE.FDB"));
    }
    Database db;
};

} // namespace

// Choosing the household: its scene loaded and the genogram painted.
static void BM_Office_HouseholdRedraw(benchmark::State &state)
{
    OfficeFile office(int(state.range(0)));
    QImage canvas = GenogramCanvas::blank();
    for (auto _ : state) {
        const auto scene = GenogramLoader::loadScene(office.db, 1, QDateTime::currentDateTime());
        GenogramPainter::paintCanvas(canvas, *scene);
    }
}
BENCHMARK(BM_Office_HouseholdRedraw)->Arg(1)->Arg(OfficeHouseholds)->Unit(benchmark::kMillisecond);

// "エコマップ": the ecomap loaded and painted.
static void BM_Office_Ecomap(benchmark::State &state)
{
    OfficeFile office(int(state.range(0)));
    QImage canvas;
    for (auto _ : state) {
        const auto scene = EcomapLoader::loadScene(office.db, 1, QDateTime::currentDateTime());
        EcomapPainter::paintCanvas(canvas, *scene);
    }
}
BENCHMARK(BM_Office_Ecomap)->Arg(1)->Arg(OfficeHouseholds)->Unit(benchmark::kMillisecond);

// The report built and encoded in Shift_JIS.
static void BM_Office_CsvBuild(benchmark::State &state)
{
    OfficeFile office(int(state.range(0)));
    for (auto _ : state) {
        const auto report = CsvReport::build(office.db, 1, QDateTime::currentDateTime());
        benchmark::DoNotOptimize(CsvReport::encode(report));
    }
}
BENCHMARK(BM_Office_CsvBuild)->Arg(1)->Arg(OfficeHouseholds)->Unit(benchmark::kMillisecond);

// The household list filled from the file: the query and the list items.
static void BM_Office_HouseholdList(benchmark::State &state)
{
    OfficeFile office(int(state.range(0)));
    QWidget surface;
    QtUi ui(&surface);
    AppState appState;
    HouseholdListPanel panel(&surface, office.db, ui, appState);
    for (auto _ : state)
        if (!panel.reload())
            state.SkipWithError("reload failed");
    state.counters["households"] = panel.list()->count();
}
BENCHMARK(BM_Office_HouseholdList)->Arg(1)->Arg(OfficeHouseholds)->Unit(benchmark::kMillisecond);

// The database part of the above alone.
static void BM_Office_HouseholdQuery(benchmark::State &state)
{
    OfficeFile office(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Households::list(office.db));
}
BENCHMARK(BM_Office_HouseholdQuery)->Arg(OfficeHouseholds)->Unit(benchmark::kMillisecond);
