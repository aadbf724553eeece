/*
 * Two timings over the same 10,000-household file: one reloads the household panel, list items
 * included, and the other runs only Households::list, so their difference is the cost of the list
 * widget.
 */
#include "AppState.h"
#include "BenchDatabase.h"
#include "HouseholdListPanel.h"
#include "QtUi.h"
#include "cases/Households.h"

#include <QListWidget>
#include <QWidget>

#include <benchmark/benchmark.h>

// Filling the household list from 10,000 households: the query and the list items.
static void BM_HouseholdList_Load(benchmark::State &state)
{
    BenchDatabase bench;
    bench.addHouseholds(10000);
    QWidget surface;
    QtUi ui(&surface);
    AppState appState;
    HouseholdListPanel panel(&surface, bench.db(), ui, appState);
    // The same panel reloads on each iteration; a failed reload marks the benchmark skipped
    // instead of timing nothing.
    for (auto _ : state) {
        if (!panel.reload())
            state.SkipWithError("reload failed");
    }
    // Read after the last reload: the items one reload left in the list.
    state.counters["households"] = panel.list()->count();
}
BENCHMARK(BM_HouseholdList_Load)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The database part of the above alone.
static void BM_HouseholdList_Query(benchmark::State &state)
{
    BenchDatabase bench;
    bench.addHouseholds(10000);
    for (auto _ : state)
        benchmark::DoNotOptimize(Households::list(bench.db()));
}
BENCHMARK(BM_HouseholdList_Query)->Unit(benchmark::kMillisecond);
