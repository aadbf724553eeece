#include "BenchWindow.h"
#include "BitmapView.h"

#include <benchmark/benchmark.h>

// Dragging a person of a 41-person household: from the drop to the redrawn bitmap, through
// the real window.
static void BM_Canvas_Drop(benchmark::State &state)
{
    BenchDatabase bench;
    bench.addLargeHousehold();
    BenchWindow open(bench);
    MainWindow &window = open.window();
    BitmapView *canvas = window.genogramView();
    const DrawnPerson person = window.state().genogram.persons[20];
    QPoint at(person.x, person.y + 10);
    int step = 1;
    for (auto _ : state) {
        BenchWindow::drag(canvas, at, at + QPoint(step, 0));
        at += QPoint(step, 0);
        step = -step;
    }
    state.counters["persons"] = window.state().genogram.personCount();
}
BENCHMARK(BM_Canvas_Drop)->Unit(benchmark::kMillisecond);
