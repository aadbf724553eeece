#include "cases/Households.h"
#include "data/Database.h"
#include "data/DatabaseLocation.h"
#include "data/OfficeServer.h"
#include "ecomap/EcomapLoader.h"
#include "ecomap/EcomapPainter.h"
#include "genogram/GenogramLoader.h"
#include "genogram/GenogramPainter.h"
#include "output/CsvReport.h"
#include "output/FittedPicture.h"
#include "output/PictureFile.h"
#include "system/PrivateFiles.h"
#include "system/ShutdownSignals.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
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
    PrivateFiles::restrictNewFiles();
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
    const QCommandLineOption csvUtf8Option(QStringLiteral("csv-utf8"),
                                           QStringLiteral("Write the --csv report in UTF-8 with a byte-order mark."));
    parser.addOption(csvUtf8Option);
    parser.process(app);

    bool validId = false;
    const int household = parser.value(householdOption).toInt(&validId);
    const QString genogram = parser.value(genogramOption);
    const QString ecomap = parser.value(ecomapOption);
    const QString csv = parser.value(csvOption);
    // Without --db, the server of the harunire.ini in force, with the worker's login from
    // ISC_USER / ISC_PASSWORD (there is no dialog to ask for it).
    DatabaseLocation location = DatabaseLocation::file(QString());
    if (!parser.isSet(dbOption)) {
        try {
            location = DatabaseLocation::fromIni(QDir::currentPath());
        } catch (const MessageError &e) {
            err << "harunire-export: " << e.message() << '\n';
            return 1;
        }
    }
    if ((!parser.isSet(dbOption) && !location.isServer()) || !validId ||
        (genogram.isEmpty() && ecomap.isEmpty() && csv.isEmpty())) {
        err << "usage: harunire-export [--db PATH] --household ID [--genogram OUT] [--ecomap OUT] [--csv OUT]\n";
        return 2;
    }

    if (parser.isSet(csvUtf8Option) && csv.isEmpty()) {
        err << "harunire-export: --csv-utf8 needs --csv OUT\n";
        return 2;
    }
    try {
        // Every check and every file's bytes before the first file: an error leaves no
        // file at all.
        for (const QString &picture : {genogram, ecomap})
            if (!picture.isEmpty() && !isPdf(picture))
                PictureFile::checkFormat(picture);
        Database db;
        if (location.isServer() &&
            (qEnvironmentVariableIsEmpty("ISC_USER") || qEnvironmentVariableIsEmpty("ISC_PASSWORD")))
            throw InputError(QStringLiteral("harunire.ini はサーバーのデータベースを指しています。担当者のログインを"
                                            "環境変数 ISC_USER と ISC_PASSWORD に設定してから実行してください。"));
        if (location.isServer())
            db.setServer(location, qEnvironmentVariable("ISC_USER"), qEnvironmentVariable("ISC_PASSWORD"),
                         OfficeServer::workerRole());
        else
            db.setFile(QFileInfo(parser.value(dbOption)).absoluteFilePath());
        const QDateTime now = QDateTime::currentDateTime();
        // Only what the requested files draw is read: the ecomap's agencies for an ecomap,
        // the family for a genogram, neither for the report alone.
        std::optional<EcomapScene> ecomapScene;
        std::optional<GenogramScene> familyScene;
        bool found = false;
        if (!ecomap.isEmpty()) {
            ecomapScene = EcomapLoader::loadScene(db, household, now);
            found = ecomapScene.has_value();
        } else if (!genogram.isEmpty()) {
            familyScene = GenogramLoader::loadScene(db, household, now);
            found = familyScene.has_value();
        } else {
            found = Households::exists(db, household);
        }
        const GenogramScene *family = ecomapScene ? &ecomapScene->family : familyScene ? &*familyScene : nullptr;
        // What opening the file found is told here, as the window would tell it.
        if (const QString notice = db.takeUpgradeNotice(); !notice.isEmpty())
            err << "harunire-export: " << notice << '\n';
        if (!found) {
            err << "harunire-export: 世帯 " << household << " がありません。\n";
            return 1;
        }
        std::vector<std::pair<QString, QByteArray>> files;
        // A request to end stops a picture between its lines; what was made is thrown away.
        const auto abandon = [] { return ShutdownSignals::requested(); };
        const auto stopIfAsked = [&] {
            if (ShutdownSignals::requested())
                throw PictureError(QStringLiteral("保存を中断しました: %1").arg(files.back().first));
        };
        if (!genogram.isEmpty()) {
            const QSizeF page(GenogramCanvas::Width, GenogramCanvas::Height);
            if (isPdf(genogram)) {
                files.emplace_back(genogram, FittedPicture::pdf(page, [&](QPainter &painter) {
                                       PaintOptions options;
                                       options.abandon = abandon;
                                       GenogramPainter::paint(painter, *family, options);
                                   }));
            } else {
                QImage canvas;
                GenogramPainter::paintCanvas(canvas, *family, abandon);
                files.emplace_back(genogram,
                                   ShutdownSignals::requested() ? QByteArray() : PictureFile::encode(canvas, genogram));
            }
            stopIfAsked();
        }
        if (!ecomap.isEmpty()) {
            const QSizeF page(EcomapCanvas::Width, EcomapCanvas::Height);
            if (isPdf(ecomap)) {
                files.emplace_back(ecomap, FittedPicture::pdf(page, [&](QPainter &painter) {
                                       EcomapPainter::paintOnWhite(painter, *ecomapScene, abandon);
                                   }));
            } else {
                QImage canvas;
                EcomapPainter::paintCanvas(canvas, *ecomapScene, abandon);
                files.emplace_back(ecomap,
                                   ShutdownSignals::requested() ? QByteArray() : PictureFile::encode(canvas, ecomap));
            }
            stopIfAsked();
        }
        std::vector<CsvReport::Loss> csvLosses;
        if (!csv.isEmpty()) {
            const auto report = CsvReport::build(db, household, now);
            if (parser.isSet(csvUtf8Option)) {
                files.emplace_back(csv, CsvReport::encodeUtf8(report));
            } else {
                files.emplace_back(csv, CsvReport::encode(report));
                csvLosses = CsvReport::losses(report);
            }
        }
        for (const auto &[path, bytes] : files)
            PictureFile::writeFile(bytes, path, &ShutdownSignals::requested);
        // Written all the same, as "CSV出力" writes it; the person learns what became "?".
        if (!csvLosses.empty())
            err << "harunire-export: " << csv
                << " では Shift_JIS で表せない文字を「?」にしました（--csv-utf8 なら UTF-8 でそのまま書けます）:\n"
                << CsvReport::describe(csvLosses) << '\n';
    } catch (const MessageError &e) {
        err << "harunire-export: " << e.message() << '\n';
        return 1;
    }
    return 0;
}

} // namespace
