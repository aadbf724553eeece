// Test helper: keeps a case database open from a second process until its input closes,
// as another running copy of the program would.
#include "data/Database.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    Database db;
    db.setFile(QString::fromLocal8Bit(argv[1]));
    try {
        db.select(QStringLiteral("SELECT ID FROM SETAI"));
    } catch (const DbError &e) {
        QTextStream(stderr) << e.message() << '\n';
        return shutDownDatabaseEngine(1);
    }
    std::puts("open");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
