/*
 * Builds benchmark fixtures. The constructor makes a case database in the temporary folder and
 * opens it through m_db. The add methods insert rows through that connection, each either as one
 * EXECUTE BLOCK run by the engine or inside one transaction. officeFolder builds a large fixture
 * once, reopens it so it is upgraded, and keeps a copy beside the executable.
 */
#include "BenchDatabase.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

BenchDatabase::BenchDatabase(CaseDatabaseLayout layout)
{
    // The DB subfolder must exist before createCaseDatabase writes file() inside it.
    QDir(m_dir.path()).mkdir(QStringLiteral("DB"));
    createCaseDatabase(file(), layout);
    // A file in the Original layout is opened AsIs so it keeps that layout; any other layout is
    // opened with UpgradeSchema.
    m_db.setFile(file(),
                 layout == CaseDatabaseLayout::Original ? Database::Opening::AsIs : Database::Opening::UpgradeSchema);
}

void BenchDatabase::addHouseholds(int count)
{
    m_db.execute(
        QStringLiteral("EXECUTE BLOCK (N INTEGER = ?) AS DECLARE I INTEGER = 1; BEGIN "
                       "WHILE (I <= N) DO BEGIN "
                       "INSERT INTO CAST_D (ID, CAST_ID, SETAI_ID, MAIN, DEL_FLAG, NAME, SEX, CAST_SEL, PNT_X, PNT_Y) "
                       "VALUES (:I, :I, :I, 1, 0, '世帯' || :I, '男', 0, 380, 450); "
                       "INSERT INTO SETAI (ID, SETAI_ID, NAME, DATE_D) VALUES (:I, :I, '世帯' || :I, CURRENT_DATE); "
                       "I = I + 1; END END"),
        {count});
}

void BenchDatabase::addAgencies()
{
    // All 41 inserts commit together or not at all.
    m_db.inTransaction([&] {
        // SEL cycles 0…4, x steps 100, 250, … 1150, and y is 820 for even i and 60 for odd i.
        for (int i = 0; i < 8; ++i)
            m_db.execute(
                QStringLiteral("INSERT INTO KANKEI_KIKAN (ID, SETAI_ID, KIKANMEI, SEL, POS_X, POS_Y) "
                               "VALUES (?, 1, ?, ?, ?, ?)"),
                {i + 1, QStringLiteral("世帯の関係機関 %1").arg(i + 1), i % 5, 100 + 150 * i, i % 2 ? 60 : 820});
        // CAST_ID 1 + i % 41 with i < 33 gives persons 1…33. SEL cycles 0…5, x is 100 + 35i, and y
        // alternates between 700 and 150.
        for (int i = 0; i < 33; ++i)
            m_db.execute(QStringLiteral("INSERT INTO KANKEI_KIKAN_KOJIN (ID, CAST_ID, SETAI_ID, KIKANMEI, SEL, POS_X, "
                                        "POS_Y) VALUES (?, ?, 1, ?, ?, ?, ?)"),
                         {i + 1, 1 + i % 41, QStringLiteral("個人の関係機関 %1").arg(i + 1), i % 6, 100 + 35 * i,
                          i % 2 ? 150 : 700});
    });
}

void BenchDatabase::addLargeHousehold(int household)
{
    // Exactly 41 values, one per person, stored in CAST_SEL by position i.
    static const int codes[] = {0,   1,   2,   3,   4,   100, 200, 101,  102,  103,  201,  202, 203, 300,
                                400, 500, 600, 301, 302, 401, 402, 501,  502,  601,  602,  110, 120, 111,
                                112, 121, 210, 220, 211, 212, 221, 1100, 1101, 2100, 2101, -1,  5};
    // Household 2 starts at 42, holding persons 42…82, right after household 1's 1…41.
    const int first = 41 * (household - 1) + 1;
    // The first household keeps the texts the figures in the README were measured with.
    const QString tag = household == 1 ? QString() : QStringLiteral("%1-").arg(household);
    m_db.inTransaction([&] {
        m_db.execute(QStringLiteral("INSERT INTO SETAI (ID, SETAI_ID, NAME, DATE_D) VALUES (?, ?, ?, CURRENT_DATE)"),
                     {first, first, QStringLiteral("山田%1").arg(tag)});
        for (int i = 0; i < 41; ++i) {
            const int id = first + i;
            // Persons sit on a grid of 9 columns 80 apart and rows 110 apart, starting at 40. For
            // example, i = 20 is at (200, 260). Every person points to persons first+5 and
            // first+6, and every fifth has RIKON_FLAG 1.
            m_db.execute(
                QStringLiteral("INSERT INTO CAST_D (ID, CAST_ID, SETAI_ID, MAIN, CAST_SEL, PNT_X, PNT_Y, NAME, "
                               "NAME_DISP, SEX, B_DAY, TYUSYAKU, SINKEN, RIKON_FLAG, KANKEI_MOTO_ID_1, "
                               "KANKEI_MOTO_ID_2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?)"),
                {id, id, first, i == 0 ? 1 : 0, codes[i], 40 + (i % 9) * 80, 40 + (i / 9) * 110,
                 QStringLiteral("家族%1%2").arg(tag).arg(i + 1),
                 i % 3 == 0 ? QStringLiteral("男") : QStringLiteral("女"), QDate(1960 + i, 1 + i % 12, 1 + i % 28),
                 QStringLiteral("注釈の文章 %1%2 番目の人").arg(tag).arg(i + 1), i % 4, i % 5 == 0 ? 1 : 0, first + 5,
                 first + 6});
        }
        // Each line joins person first+i to first+(i+7) % 41, staying inside the household; for
        // example, i = 34 ends at person `first`. SEL cycles 0…4.
        for (int i = 0; i < 40; ++i)
            m_db.execute(
                QStringLiteral("INSERT INTO KANKEI_SETAI (SETAI_ID, CAST_ID_1, CAST_ID_2, SEL) VALUES (?, ?, ?, ?)"),
                {first, first + i, first + (i + 7) % 41, i % 5});
    });
}

void BenchDatabase::addFarOffLines(int lines)
{
    // Gives household 1 with central person 1.
    addHouseholds(1);
    // These are the extremes of a 16-bit signed integer, the ends of the stored coordinates.
    m_db.execute(QStringLiteral("INSERT INTO CAST_D (ID, CAST_ID, SETAI_ID, CAST_SEL, PNT_X, PNT_Y, NAME) VALUES "
                                "(2, 2, 1, -1, 32767, 32767, '右下')"));
    m_db.execute(QStringLiteral("INSERT INTO CAST_D (ID, CAST_ID, SETAI_ID, CAST_SEL, PNT_X, PNT_Y, NAME) VALUES "
                                "(3, 3, 1, -1, -32768, -32768, '左上')"));
    // Each pass adds one SEL 2 line and one SEL 3 line between persons 2 and 3, so `lines` = N
    // gives 2N rows.
    m_db.execute(QStringLiteral("EXECUTE BLOCK (N INTEGER = ?) AS DECLARE I INTEGER = 0; BEGIN "
                                "WHILE (I < N) DO BEGIN "
                                "INSERT INTO KANKEI_SETAI (SETAI_ID, CAST_ID_1, CAST_ID_2, SEL) VALUES (1, 2, 3, 2); "
                                "INSERT INTO KANKEI_SETAI (SETAI_ID, CAST_ID_1, CAST_ID_2, SEL) VALUES (1, 2, 3, 3); "
                                "I = I + 1; END END"),
                 {lines});
}

QString BenchDatabase::officeFolder(int households)
{
    // Kept as office-N next to the executable.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/office-%1").arg(households);
    const QString file = folder + QStringLiteral("/DB/HARUNIRE.FDB");
    // An existing file is reused as it is, without checking its contents.
    if (QFileInfo::exists(file))
        return folder;
    QDir().mkpath(folder + QStringLiteral("/DB"));
    {
        // Scoped so that the temporary folder and its connection are gone once the copy is made.
        BenchDatabase made(CaseDatabaseLayout::Original);
        made.addLargeHousehold();
        made.addAgencies();
        // Generated by the engine itself: row by row from here it would take an hour.
        made.db().execute(
            QStringLiteral(
                "EXECUTE BLOCK (N INTEGER = ?) AS DECLARE K INTEGER = 2; DECLARE P INTEGER; DECLARE J INTEGER; BEGIN "
                "WHILE (K <= N) DO BEGIN P = 42 + (K - 2) * 10; "
                "INSERT INTO SETAI (ID, SETAI_ID, NAME, DATE_D) VALUES (:P, :P, '世帯' || :K, CURRENT_DATE); "
                "INSERT INTO KANKEI_KIKAN (ID, SETAI_ID, KIKANMEI, SEL, POS_X, POS_Y) "
                "VALUES (100 + :K, :P, '機関' || MOD(:K, 41), 1, 200, 100); "
                "J = 0; WHILE (J < 10) DO BEGIN "
                "INSERT INTO CAST_D (ID, CAST_ID, SETAI_ID, MAIN, DEL_FLAG, CAST_SEL, PNT_X, PNT_Y, NAME, NAME_DISP, "
                "SEX, "
                "B_DAY, TYUSYAKU) VALUES (:P + :J, :P + :J, :P, IIF(:J = 0, 1, 0), 0, "
                "DECODE(:J, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 100, 6, 200, 7, 101, 8, 102, 103), "
                "40 + MOD(:J, 9) * 80, 40 + (:J / 9) * 110, '家族' || :K || '-' || :J, 1, IIF(MOD(:J, 3) = 0, '男', "
                "'女'), "
                "DATEADD(:J YEAR TO DATE '1960-01-01'), '注釈の文章 ' || :K || '-' || :J); "
                "IF (J > 0) THEN INSERT INTO KANKEI_SETAI (SETAI_ID, CAST_ID_1, CAST_ID_2, SEL) "
                "VALUES (:P, :P, :P + :J, MOD(:J, 5)); "
                "INSERT INTO KANKEI_KIKAN_KOJIN (ID, CAST_ID, SETAI_ID, KIKANMEI, SEL, POS_X, POS_Y) "
                "VALUES (100 + (:K - 2) * 10 + :J, :P + :J, :P, '機関' || MOD(:K + :J, 41), MOD(:J, 6), 100 + 35 * :J, "
                "700); "
                "J = J + 1; END "
                "K = K + 1; END END"),
            {households});
        // Names 機関0…機関40 with ids 1…41, which covers every name the block above builds as 機関
        // followed by a value mod 41.
        made.db().execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 41) DO BEGIN "
                                         "INSERT INTO KIKANMEI (ID, KIKANMEI) VALUES (:I + 1, '機関' || :I); "
                                         "I = I + 1; END END"));
        // Closed so the file is complete before another connection opens it.
        made.db().close();
        // Opened as Harunire opens it: brought to the newest layout.
        Database upgraded;
        upgraded.setFile(made.file());
        // One query through the new connection before it is closed.
        upgraded.selectFirst(QStringLiteral("SELECT FIRST 1 ID FROM SETAI"));
        upgraded.close();
        const QString part = file + QStringLiteral(".part");
        QFile::remove(part);
        // Either failure stops the benchmark run through qFatal.
        if (!QFile::copy(made.file(), part) || !QFile::rename(part, file))
            qFatal("cannot keep the office file in %s", qPrintable(folder));
    }
    return folder;
}
