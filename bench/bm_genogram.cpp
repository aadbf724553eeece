#include "AppState.h"
#include "BenchDatabase.h"
#include "genogram/Canvas.h"
#include "genogram/GenogramPainter.h"
#include "genogram/GenogramRedraw.h"

#include <benchmark/benchmark.h>

namespace {

// A large household: 41 persons of every group, each with a shown name and an annotation,
// and 40 relation lines of every type.
void addLargeHousehold(Database &db)
{
    static const int codes[] = {0,   1,   2,   3,   4,   100, 200, 101, 102, 103, 201, 202, 203, 300,
                                400, 500, 600, 301, 302, 401, 402, 501, 502, 601, 602, 110, 120, 111,
                                112, 121, 210, 220, 211, 212, 221, 1100, 1101, 2100, 2101, -1, 5};
    db.execute(QStringLiteral("INSERT INTO SETAI (ID, SETAI_ID, NAME, DATE_D) VALUES (1, 1, '山田', CURRENT_DATE)"));
    for (int i = 0; i < 41; ++i) {
        const int id = i + 1;
        db.execute(QStringLiteral("INSERT INTO CAST_D (ID, CAST_ID, SETAI_ID, MAIN, CAST_SEL, PNT_X, PNT_Y, NAME, "
                                  "NAME_DISP, SEX, B_DAY, TYUSYAKU, SINKEN, RIKON_FLAG, KANKEI_MOTO_ID_1, "
                                  "KANKEI_MOTO_ID_2) VALUES (?, ?, 1, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?)"),
                   {id, id, i == 0 ? 1 : 0, codes[i], 40 + (i % 9) * 80, 40 + (i / 9) * 110,
                    QStringLiteral("家族%1").arg(id), i % 3 == 0 ? QStringLiteral("男") : QStringLiteral("女"),
                    QDate(1960 + i, 1 + i % 12, 1 + i % 28), QStringLiteral("注釈の文章 %1 番目の人").arg(id), i % 4,
                    i % 5 == 0 ? 1 : 0, 6, 7});
    }
    for (int i = 0; i < 40; ++i)
        db.execute(QStringLiteral("INSERT INTO KANKEI_SETAI (SETAI_ID, CAST_ID_1, CAST_ID_2, SEL) VALUES (1, ?, ?, ?)"),
                   {i + 1, (i + 7) % 41 + 1, i % 5});
}

struct LargeHousehold {
    LargeHousehold()
    {
        addLargeHousehold(bench.db());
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
    const GenogramData data = household.state.genogram;
    for (auto _ : state)
        GenogramPainter::paint(canvas, data, {});
    state.counters["relations"] = double(data.relations.size());
}
BENCHMARK(BM_Genogram_Paint)->Unit(benchmark::kMillisecond);
