#include "BenchDatabase.h"
#include "ecomap/EcomapLoader.h"
#include "ecomap/EcomapPainter.h"
#include "genogram/GenogramPainter.h"
#include "output/CsvReport.h"
#include "output/FittedPicture.h"

#include <QPainter>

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

// A household whose trouble and weak lines run between the far ends of the stored
// coordinates, 'range' of each: as a genogram PDF, an ecomap PDF and an ecomap PNG. Only the
// part of each line on the page is drawn; the counter is the PDF's size.
static void BM_FarOffLines_GenogramPdf(benchmark::State &state)
{
    BenchDatabase bench;
    bench.addFarOffLines(int(state.range(0)));
    const auto scene = EcomapLoader::loadScene(bench.db(), 1, QDateTime::currentDateTime());
    qsizetype bytes = 0;
    for (auto _ : state)
        bytes = FittedPicture::pdf(QSizeF(750, 598), [&](QPainter &painter) {
                    GenogramPainter::paint(painter, scene->family);
                }).size();
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_FarOffLines_GenogramPdf)->Arg(500)->Unit(benchmark::kMillisecond);

static void BM_FarOffLines_EcomapPdf(benchmark::State &state)
{
    BenchDatabase bench;
    bench.addFarOffLines(int(state.range(0)));
    const auto scene = EcomapLoader::loadScene(bench.db(), 1, QDateTime::currentDateTime());
    qsizetype bytes = 0;
    for (auto _ : state)
        bytes = FittedPicture::pdf(QSizeF(1331, 887), [&](QPainter &painter) {
                    EcomapPainter::paintOnWhite(painter, *scene);
                }).size();
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_FarOffLines_EcomapPdf)->Arg(1200)->Unit(benchmark::kMillisecond);

static void BM_FarOffLines_EcomapPng(benchmark::State &state)
{
    BenchDatabase bench;
    bench.addFarOffLines(int(state.range(0)));
    const auto scene = EcomapLoader::loadScene(bench.db(), 1, QDateTime::currentDateTime());
    QImage canvas;
    for (auto _ : state)
        EcomapPainter::paintCanvas(canvas, *scene);
}
BENCHMARK(BM_FarOffLines_EcomapPng)->Arg(5000)->Unit(benchmark::kMillisecond);
