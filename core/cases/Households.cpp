#include "cases/Households.h"

#include "data/Database.h"
#include "dates/DateText.h"

#include <QSet>

#include <algorithm>

namespace Households {

namespace {

struct FirstPersonPlace {
    int castSel;
    int x;
    int y;
};

FirstPersonPlace placeFirstPerson(const NewHousehold &input)
{
    if (!input.parentGeneration)
        return {0, 380, 450};
    return input.male ? FirstPersonPlace{100, 380, 260} : FirstPersonPlace{200, 380, 260};
}

} // namespace

std::vector<HouseholdItem> list(Database &db)
{
    // Two plain reads beat one correlated NOT EXISTS by far on large case files: the
    // deleted marks are few and found through their index.
    QSet<int> deleted;
    for (const Record &row : db.select(QStringLiteral("SELECT SETAI_ID FROM CAST_D WHERE DEL_FLAG = 1 AND MAIN = 1")))
        deleted.insert(row.integer("SETAI_ID"));
    // Read in the order the rows lie and sorted here: the engine, asked for ID order, walks
    // the key's index and then fetches row by row, which on 100,000 households costs
    // several times the plain read.
    const auto rows = db.select(QStringLiteral("SELECT ID, SETAI_ID, NAME FROM SETAI"));
    std::vector<std::pair<int, const Record *>> ordered;
    ordered.reserve(rows.size());
    for (const Record &row : rows)
        ordered.emplace_back(row.integer("ID"), &row);
    std::sort(ordered.begin(), ordered.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<HouseholdItem> items;
    items.reserve(rows.size());
    for (const auto &[rowId, row] : ordered) {
        const int id = row->integer("SETAI_ID");
        if (!deleted.contains(id))
            items.push_back({id, row->text("NAME")});
    }
    return items;
}

bool exists(Database &db, int householdId)
{
    return db.selectFirst(QStringLiteral("SELECT FIRST 1 ID FROM SETAI WHERE SETAI_ID = ?"), {householdId}).has_value();
}

int create(Database &db, const NewHousehold &input, const QDate &today)
{
    if (input.name.isEmpty())
        throw InputError(QStringLiteral("氏名を入力してください。"));
    const QDate birthDay = DateText::fieldDate(input.birthDate, QStringLiteral("生年月日"));
    const FirstPersonPlace place = placeFirstPerson(input);

    int id = 0;
    try {
        // One transaction, so that no person is ever left without its household. The
        // household takes its first person's id, from the series persons and households
        // share: an id is never given twice, not even after its person was deleted.
        db.inTransaction([&] {
            id = db.nextSequenceValue(QStringLiteral("CAST_D_COUNTUP"));
            db.execute(QStringLiteral("INSERT INTO CAST_D (ID, CAST_ID, SETAI_ID, NAME, KANA, MAIN, DEL_FLAG, SEX, "
                                      "B_DAY, CAST_SEL, PNT_X, PNT_Y) VALUES (?, ?, ?, ?, ?, 1, 0, ?, ?, ?, ?, ?)"),
                       {id, id, id, input.name, input.kana, input.male ? QStringLiteral("男") : QStringLiteral("女"),
                        dateOrNull(birthDay), place.castSel, place.x, place.y});
            db.execute(QStringLiteral("INSERT INTO SETAI (ID, SETAI_ID, DATE_D, NAME) VALUES (?, ?, ?, ?)"),
                       {id, id, dateOrNull(today), input.name});
        });
    } catch (const DbError &e) {
        throw DbError(QStringLiteral("世帯を作成できませんでした。何も保存されていません。\n%1").arg(e.message()));
    }
    return id;
}

void markDeleted(Database &db, int householdId)
{
    // Only the first central person carries the mark, as the household's own row has no
    // place for it.
    const auto row = db.selectFirst(
        QStringLiteral("SELECT ID FROM CAST_D WHERE MAIN = 1 AND SETAI_ID = ? ORDER BY ID + 0"), {householdId});
    if (row)
        db.execute(QStringLiteral("UPDATE CAST_D SET DEL_FLAG = 1 WHERE ID = ?"), {row->integer("ID")});
}

} // namespace Households
