#include "BenchDatabase.h"
#include "ecomap/EcomapLoader.h"
#include "ecomap/EcomapPainter.h"
#include "genogram/GenogramPainter.h"
#include "output/CsvReport.h"
#include "output/FittedPicture.h"

#include <QDateTime>

#include <benchmark/benchmark.h>

// "クリップボードコピー" of both diagrams of the 41-person household: the genogram's extent
// into 300 x 200 and the whole ecomap into 660 x 440, from their drawn bitmaps.
static void BM_Clipboard_Fit(benchmark::State &state)
{
    BenchDatabase bench;
    bench.addLargeHousehold();
    bench.addAgencies();
    const auto scene = EcomapLoader::loadScene(bench.db(), 1, QDateTime::currentDateTime());
    QImage genogram;
    QImage ecomap;
    GenogramPainter::paintCanvas(genogram, scene->family);
    EcomapPainter::paintCanvas(ecomap, *scene);
    const QRectF extent(GenogramPainter::extentRect(scene->family));
    for (auto _ : state) {
        benchmark::DoNotOptimize(FittedPicture::copy(genogram, extent, QSize(300, 200)));
        benchmark::DoNotOptimize(FittedPicture::copy(ecomap, QRectF(ecomap.rect()), QSize(660, 440)));
    }
}
BENCHMARK(BM_Clipboard_Fit)->Unit(benchmark::kMillisecond);

// The report of that household (41 persons, 40 relation lines, 8 household and 33 person
// agency links): built from the database and encoded in code page 932.
static void BM_Csv_Build(benchmark::State &state)
{
    BenchDatabase bench;
    bench.addLargeHousehold();
    bench.addAgencies();
    size_t lines = 0;
    for (auto _ : state) {
        const auto report = CsvReport::build(bench.db(), 1, QDateTime::currentDateTime());
        benchmark::DoNotOptimize(CsvReport::encode(report));
        lines = report.size();
    }
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_Csv_Build)->Unit(benchmark::kMillisecond);
