#include "data/Database.h"
#include "genogram/GenogramLoader.h"
#include "genogram/GenogramPainter.h"
#include "output/PictureFile.h"
#include "system/ShutdownSignals.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

// harunire-export --db PATH --household ID --genogram OUT: writes the household's genogram
// exactly as the window shows it after the household is chosen, without any window.
int main(int argc, char *argv[])
{
    // Drawing text needs a platform, but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A request to end (logout, shutdown, Ctrl+C) stops the export before its file is put
    // in place; installed before the database engine loads, which would swallow it.
    ShutdownSignals shutdown;
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a household's diagram to a picture file."));
    parser.addHelpOption();
    const QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("Case database file."),
                                      QStringLiteral("PATH"));
    const QCommandLineOption householdOption(QStringLiteral("household"), QStringLiteral("Household id."),
                                             QStringLiteral("ID"));
    const QCommandLineOption genogramOption(
        QStringLiteral("genogram"), QStringLiteral("Genogram picture (.png, .jpg, .bmp)."), QStringLiteral("OUT"));
    parser.addOptions({dbOption, householdOption, genogramOption});
    parser.process(app);

    bool validId = false;
    const int household = parser.value(householdOption).toInt(&validId);
    if (!parser.isSet(dbOption) || !validId || !parser.isSet(genogramOption)) {
        err << "usage: harunire-export --db PATH --household ID --genogram OUT\n";
        return 2;
    }

    try {
        Database db;
        db.setFile(QFileInfo(parser.value(dbOption)).absoluteFilePath());
        const auto scene = GenogramLoader::loadScene(db, household, QDateTime::currentDateTime());
        if (!scene) {
            err << "harunire-export: 世帯 " << household << " がありません。\n";
            return 1;
        }
        QImage canvas;
        GenogramPainter::paintCanvas(canvas, *scene);
        PictureFile::save(canvas, parser.value(genogramOption), &ShutdownSignals::requested);
    } catch (const MessageError &e) {
        err << "harunire-export: " << e.message() << '\n';
        return 1;
    }
    return 0;
}
