#include "BenchDatabase.h"

#include "data/DatabaseCreator.h"

BenchDatabase::BenchDatabase()
{
    const QString file = m_dir.path() + QStringLiteral("/HARUNIRE.FDB");
    createCaseDatabase(file);
    m_db.setFile(file);
}

void BenchDatabase::addHouseholds(int count)
{
    m_db.execute(QStringLiteral(
        "EXECUTE BLOCK (N INTEGER = ?) AS DECLARE I INTEGER = 1; BEGIN "
        "WHILE (I <= N) DO BEGIN "
        "INSERT INTO CAST_D (ID, CAST_ID, SETAI_ID, MAIN, DEL_FLAG, NAME, SEX, CAST_SEL, PNT_X, PNT_Y) "
        "VALUES (:I, :I, :I, 1, 0, '世帯' || :I, '男', 0, 380, 450); "
        "INSERT INTO SETAI (ID, SETAI_ID, NAME, DATE_D) VALUES (:I, :I, '世帯' || :I, CURRENT_DATE); "
        "I = I + 1; END END"),
                 {count});
}
