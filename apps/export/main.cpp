#include "data/Database.h"
#include "ecomap/EcomapLoader.h"
#include "ecomap/EcomapPainter.h"
#include "genogram/GenogramPainter.h"
#include "output/CsvReport.h"
#include "output/FittedPicture.h"
#include "output/PictureFile.h"
#include "system/ShutdownSignals.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

// harunire-export --db PATH --household ID [--genogram OUT] [--ecomap OUT] [--csv OUT]:
// writes the household's genogram exactly as the window shows it after the household is
// chosen, its ecomap as the ecomap panel shows it after "エコマップ", and its report as
// "CSV出力" writes it, without any window. A picture named .pdf is a vector page instead.

namespace {

bool isPdf(const QString &path)
{
    return QFileInfo(path).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0;
}

} // namespace
namespace {
int exportFiles(QCoreApplication &app);
} // namespace

int main(int argc, char *argv[])
{
    // Drawing text needs a platform, but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A request to end (logout, shutdown, Ctrl+C) stops the export before its file is put
    // in place; installed before the database engine loads, which would swallow it.
    ShutdownSignals shutdown;
    const int result = exportFiles(app);
    return shutDownDatabaseEngine(result);
}

namespace {

int exportFiles(QCoreApplication &app)
{
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a household's diagrams and report to files."));
    parser.addHelpOption();
    const QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("Case database file."),
                                      QStringLiteral("PATH"));
    const QCommandLineOption householdOption(QStringLiteral("household"), QStringLiteral("Household id."),
                                             QStringLiteral("ID"));
    const QCommandLineOption genogramOption(QStringLiteral("genogram"),
                                            QStringLiteral("Genogram picture (.png, .jpg, .bmp, .gif, .pdf)."),
                                            QStringLiteral("OUT"));
    const QCommandLineOption ecomapOption(QStringLiteral("ecomap"),
                                          QStringLiteral("Ecomap picture (.png, .jpg, .bmp, .gif, .pdf)."),
                                          QStringLiteral("OUT"));
    const QCommandLineOption csvOption(QStringLiteral("csv"), QStringLiteral("Report (CSV, Shift_JIS)."),
                                       QStringLiteral("OUT"));
    parser.addOptions({dbOption, householdOption, genogramOption, ecomapOption, csvOption});
    parser.process(app);

    bool validId = false;
    const int household = parser.value(householdOption).toInt(&validId);
    const QString genogram = parser.value(genogramOption);
    const QString ecomap = parser.value(ecomapOption);
    const QString csv = parser.value(csvOption);
    if (!parser.isSet(dbOption) || !validId || (genogram.isEmpty() && ecomap.isEmpty() && csv.isEmpty())) {
        err << "usage: harunire-export --db PATH --household ID [--genogram OUT] [--ecomap OUT] [--csv OUT]\n";
        return 2;
    }

    try {
        // Every check and every file's bytes before the first file: an error leaves no
        // file at all.
        for (const QString &picture : {genogram, ecomap})
            if (!picture.isEmpty() && !isPdf(picture))
                PictureFile::checkFormat(picture);
        Database db;
        db.setFile(QFileInfo(parser.value(dbOption)).absoluteFilePath());
        const QDateTime now = QDateTime::currentDateTime();
        const auto scene = EcomapLoader::loadScene(db, household, now);
        if (!scene) {
            err << "harunire-export: 世帯 " << household << " がありません。\n";
            return 1;
        }
        std::vector<std::pair<QString, QByteArray>> files;
        if (!genogram.isEmpty()) {
            const QSizeF page(GenogramCanvas::Width, GenogramCanvas::Height);
            if (isPdf(genogram)) {
                files.emplace_back(genogram, FittedPicture::pdf(page, [&](QPainter &painter) {
                                       GenogramPainter::paint(painter, scene->family);
                                   }));
            } else {
                QImage canvas;
                GenogramPainter::paintCanvas(canvas, scene->family);
                files.emplace_back(genogram, PictureFile::encode(canvas, genogram));
            }
        }
        if (!ecomap.isEmpty()) {
            const QSizeF page(EcomapCanvas::Width, EcomapCanvas::Height);
            if (isPdf(ecomap)) {
                files.emplace_back(ecomap, FittedPicture::pdf(page, [&](QPainter &painter) {
                                       EcomapPainter::paintOnWhite(painter, *scene);
                                   }));
            } else {
                QImage canvas;
                EcomapPainter::paintCanvas(canvas, *scene);
                files.emplace_back(ecomap, PictureFile::encode(canvas, ecomap));
            }
        }
        if (!csv.isEmpty())
            files.emplace_back(csv, CsvReport::encode(CsvReport::build(db, household, now)));
        for (const auto &[path, bytes] : files)
            PictureFile::writeFile(bytes, path, &ShutdownSignals::requested);
    } catch (const MessageError &e) {
        err << "harunire-export: " << e.message() << '\n';
        return 1;
    }
    return 0;
}

} // namespace
