/*
 * Times the upgrade of a file in the original layout, filled by one server-side block with 100,000
 * households. Each iteration copies that file afresh outside the timed part, so every upgrade
 * starts from the same state; only the first query, which opens and upgrades the copy, is timed,
 * while the version check and the close run paused.
 */
#include "BenchDatabase.h"
#include "data/SchemaUpgrade.h"

#include <QFile>

#include <benchmark/benchmark.h>

// Opening an office's file from before the versioned layout: 100,000 households of three
// persons each, with two relation lines, a household link and a person link apiece. The
// opening runs every upgrade step once.
static void BM_SchemaUpgrade_100000Households(benchmark::State &state)
{
    BenchDatabase original(CaseDatabaseLayout::Original);
    original.db().execute(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE P INTEGER; BEGIN "
        "WHILE (I <= 100000) DO BEGIN P = 3 * I - 2; "
        "INSERT INTO SETAI (ID, SETAI_ID, NAME, DATE_D) VALUES (:P, :P, '世帯' || :I, CURRENT_DATE); "
        "INSERT INTO CAST_D (ID, CAST_ID, SETAI_ID, MAIN, DEL_FLAG, NAME, CAST_SEL, PNT_X, PNT_Y) "
        "VALUES (:P, :P, :P, 1, 0, '本人' || :I, 0, 380, 450); "
        "INSERT INTO CAST_D (ID, CAST_ID, SETAI_ID, MAIN, NAME, CAST_SEL, PNT_X, PNT_Y) "
        "VALUES (:P + 1, :P + 1, :P, 0, '父' || :I, 100, 263, 260); "
        "INSERT INTO CAST_D (ID, CAST_ID, SETAI_ID, MAIN, NAME, CAST_SEL, PNT_X, PNT_Y) "
        "VALUES (:P + 2, :P + 2, :P, 0, '母' || :I, 200, 497, 260); "
        "INSERT INTO KANKEI_SETAI (ID, SETAI_ID, CAST_ID_1, CAST_ID_2, SEL) VALUES (2 * :I - 1, :P, :P, :P + 1, 1); "
        "INSERT INTO KANKEI_SETAI (ID, SETAI_ID, CAST_ID_1, CAST_ID_2, SEL) VALUES (2 * :I, :P, :P, :P + 2, 2); "
        "INSERT INTO KANKEI_KIKAN (ID, SETAI_ID, KIKANMEI, SEL) VALUES (:I, :P, '学校', 1); "
        "INSERT INTO KANKEI_KIKAN_KOJIN (ID, CAST_ID, SETAI_ID, KIKANMEI, SEL) VALUES (:I, :P, :P, '病院', 1); "
        "I = I + 1; END END"));
    original.db().close();
    const QString copy = original.folder() + QStringLiteral("/DB/COPY.FDB");
    for (auto _ : state) {
        state.PauseTiming();
        // The previous copy goes first, since QFile::copy does not overwrite an existing file.
        QFile::remove(copy);
        QFile::copy(original.file(), copy);
        Database db;
        db.setFile(copy);
        state.ResumeTiming();
        // The first statement opens the file, which upgrades it.
        benchmark::DoNotOptimize(db.selectFirst(QStringLiteral("SELECT FIRST 1 ID FROM SETAI")));
        state.PauseTiming();
        // A copy short of the newest version skips the benchmark rather than reporting the time of
        // an incomplete upgrade.
        if (SchemaUpgrade(db).currentVersion() != SchemaUpgrade::newestVersion())
            state.SkipWithError("not upgraded");
        db.close();
        state.ResumeTiming();
    }
}
// Only three iterations, as each one upgrades the whole 100,000-household file.
BENCHMARK(BM_SchemaUpgrade_100000Households)->Unit(benchmark::kMillisecond)->Iterations(3);
