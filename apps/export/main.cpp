#include "data/Database.h"
#include "ecomap/EcomapLoader.h"
#include "ecomap/EcomapPainter.h"
#include "genogram/GenogramPainter.h"
#include "output/PictureFile.h"
#include "system/ShutdownSignals.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

// harunire-export --db PATH --household ID [--genogram OUT] [--ecomap OUT]: writes the
// household's genogram exactly as the window shows it after the household is chosen, and
// its ecomap as the ecomap panel shows it after "エコマップ", without any window.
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
    const QCommandLineOption ecomapOption(QStringLiteral("ecomap"),
                                          QStringLiteral("Ecomap picture (.png, .jpg, .bmp)."), QStringLiteral("OUT"));
    parser.addOptions({dbOption, householdOption, genogramOption, ecomapOption});
    parser.process(app);

    bool validId = false;
    const int household = parser.value(householdOption).toInt(&validId);
    const bool genogram = parser.isSet(genogramOption);
    const bool ecomap = parser.isSet(ecomapOption);
    if (!parser.isSet(dbOption) || !validId || (!genogram && !ecomap)) {
        err << "usage: harunire-export --db PATH --household ID [--genogram OUT] [--ecomap OUT]\n";
        return 2;
    }

    try {
        // Every check before the first file: an error leaves no picture at all.
        if (genogram)
            PictureFile::checkFormat(parser.value(genogramOption));
        if (ecomap)
            PictureFile::checkFormat(parser.value(ecomapOption));
        Database db;
        db.setFile(QFileInfo(parser.value(dbOption)).absoluteFilePath());
        const QDateTime now = QDateTime::currentDateTime();
        const auto scene = EcomapLoader::loadScene(db, household, now);
        if (!scene) {
            err << "harunire-export: 世帯 " << household << " がありません。\n";
            return 1;
        }
        QImage genogramCanvas;
        QImage ecomapCanvas;
        if (genogram)
            GenogramPainter::paintCanvas(genogramCanvas, scene->family);
        if (ecomap)
            EcomapPainter::paintCanvas(ecomapCanvas, *scene);
        if (genogram)
            PictureFile::save(genogramCanvas, parser.value(genogramOption), &ShutdownSignals::requested);
        if (ecomap)
            PictureFile::save(ecomapCanvas, parser.value(ecomapOption), &ShutdownSignals::requested);
    } catch (const MessageError &e) {
        err << "harunire-export: " << e.message() << '\n';
        return 1;
    }
    return 0;
}
