// Test helper: works on a case database as a busy social worker would, creating
// households and editing their first person, until it is killed. After every commit it
// appends what it committed to a journal and flushes it to the disk, so the test knows
// what must have survived.
#include "cases/Households.h"
#include "cases/Members.h"
#include "data/Database.h"

#include <QCoreApplication>
#include <QDate>

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    FILE *journal = std::fopen(argv[2], "a");
    if (!journal)
        return 2;
    const auto record = [&](const QString &line) {
        std::fputs(line.toUtf8().constData(), journal);
        std::fputc('\n', journal);
        std::fflush(journal);
        ::fsync(fileno(journal));
    };
    Database db;
    db.setFile(QString::fromLocal8Bit(argv[1]));
    for (int i = 1;; ++i) {
        const int id =
            Households::create(db, {QStringLiteral("世帯%1").arg(i), {}, i % 2 == 0, {}, false}, QDate(2026, 12, 12));
        record(QStringLiteral("household %1").arg(id));
        for (int edit = 1; edit <= 3; ++edit) {
            auto person = Members::load(db, id);
            Members::Details details = person->details;
            details.tel = QStringLiteral("03-0000-%1").arg(edit, 4, 10, QLatin1Char('0'));
            Members::save(db, id, id, details);
            record(QStringLiteral("tel %1 %2").arg(id).arg(details.tel));
        }
    }
}
