/*
 * Creates an empty case database at the single path argument. It exits with 2 on a wrong argument
 * count and 1 on a DbError, and shuts the database engine down in both the failure and success
 * cases.
 */
#include "data/Database.h"
#include "data/DatabaseCreator.h"
#include "system/PrivateFiles.h"

#include <QCoreApplication>
#include <QTextStream>

// harunire-initdb PATH: creates an empty case database at PATH.
int main(int argc, char *argv[])
{
    PrivateFiles::restrictNewFiles();
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    // The program's own name is the first argument, so a size of 2 means exactly one path.
    if (args.size() != 2) {
        err << "usage: harunire-initdb PATH\n";
        return 2;
    }
    try {
        createCaseDatabase(args.at(1));
    } catch (const DbError &e) {
        err << "harunire-initdb: " << e.message() << '\n';
        return shutDownDatabaseEngine(1);
    }
    shutDownDatabaseEngine();
    QTextStream(stdout) << "created " << args.at(1) << '\n';
    return 0;
}
