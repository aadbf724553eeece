#include "DiagramOutput.h"

#include "AppState.h"
#include "Guarded.h"
#include "data/Settings.h"
#include "output/FittedPicture.h"
#include "output/PdfTextMap.h"
#include "output/PictureFile.h"
#include "system/FileNames.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <array>

namespace {

struct ImageFormat {
    QString extension;
    QString filter;
};

const std::array<ImageFormat, 4> ImageFormats{{{QStringLiteral("Jpg"), QStringLiteral("Jpeg (*.Jpg)")},
                                               {QStringLiteral("Png"), QStringLiteral("Ping (*.Png)")},
                                               {QStringLiteral("Bmp"), QStringLiteral("Bmp (*.Bmp)")},
                                               {QStringLiteral("Gif"), QStringLiteral("Gif (*.Gif)")}}};

const QString ImageFilters = QStringLiteral("Jpeg (*.Jpg);;Ping (*.Png);;Bmp (*.Bmp);;Gif (*.Gif)");

// The four picture extensions in any letter case; the format follows the extension,
// whatever filter was chosen in the dialog.
bool acceptedExtension(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    return std::any_of(ImageFormats.begin(), ImageFormats.end(), [&](const ImageFormat &format) {
        return suffix.compare(format.extension, Qt::CaseInsensitive) == 0;
    });
}

// The filter that matches the proposed name, so that the dialog does not offer Jpeg for a
// name that ends in .Png.
QString filterFor(const QString &extension)
{
    for (const ImageFormat &format : ImageFormats)
        if (extension.compare(format.extension, Qt::CaseInsensitive) == 0)
            return format.filter;
    return {};
}

} // namespace

DiagramOutput::DiagramOutput(QObject *parent, Database &db, Ui &ui, const AppState &state, QLabel *staging,
                             Diagram diagram)
    : QObject(parent), m_db(db), m_ui(ui), m_state(state), m_staging(staging), m_diagram(std::move(diagram))
{}

bool DiagramOutput::hasTarget()
{
    if (!m_state.genogram.targetName().isEmpty())
        return true;
    m_ui.information(QStringLiteral("対象を選択してください。"));
    return false;
}

void DiagramOutput::save()
{
    if (!hasTarget())
        return;
    QString proposed =
        QDir::current().filePath(QStringLiteral("image/") + proposedBaseName() + QLatin1Char('.') + m_state.imageExt);
    QString filter = filterFor(m_state.imageExt);
    QString path;
    for (;;) {
        path = m_ui.saveFileName(proposed, ImageFilters, filter);
        if (path.isEmpty() || acceptedExtension(path))
            break;
        // The dialog comes back on the refused name, for the person to correct it.
        m_ui.information(QStringLiteral("指定された拡張子では保存できません。"));
        proposed = path;
    }
    if (!path.isEmpty())
        guarded(m_ui, [&] { PictureFile::save(m_diagram.bitmap(), path); });
    if (m_diagram.afterSave)
        m_diagram.afterSave();
}

QString DiagramOutput::proposedBaseName() const
{
    return FileNames::safe(m_state.genogram.targetName()) +
           (m_diagram.ecomap ? QStringLiteral("_E") : QStringLiteral("_J"));
}

void DiagramOutput::copy()
{
    if (!hasTarget())
        return;
    QSize box;
    if (!guarded(m_ui, [&] { box = Settings::clipboardSize(m_db, m_diagram.ecomap); }))
        return;
    // A size too large to hold (the settings take any whole number) copies nothing.
    const QImage picture = FittedPicture::copy(m_diagram.bitmap(), m_diagram.copiedArea(), box);
    if (picture.isNull())
        return;
    m_staging->resize(picture.size());
    m_staging->setPixmap(QPixmap::fromImage(picture));
    m_ui.copyToClipboard(picture);
}

void DiagramOutput::print()
{
    if (m_state.householdId == 0)
        return;
    copy();
    const QSizeF picture = m_diagram.copiedArea().size();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(proposedBaseName());
    // A wide picture fills a page best across; the person's choice in the dialog wins.
    printer.setPageOrientation(picture.width() > picture.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    const QString proposedFile =
        QDir::current().filePath(QStringLiteral("image/") + proposedBaseName() + QStringLiteral(".pdf"));
    printer.setResolution(1440);
    if (picture.isEmpty())
        return;
    // The picture drawn afresh at the printer's resolution and fitted to the printable
    // area with its own proportions, for the preview and then for the printer: the small
    // clipboard bitmap stretched over the page would be blurred and distorted.
    const auto paintPage = [&](QPrinter &target) {
        QPainter painter(&target);
        const QRectF page(QPointF(0, 0), target.pageRect(QPrinter::DevicePixel).size());
        FittedPicture::paintInto(painter, page, picture, m_diagram.draw);
    };
    if (!m_ui.printWithPreview(printer, paintPage, proposedFile))
        return;
    // Printed to a PDF file: its texts read back as the characters drawn.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        PdfTextMap::correctFile(printer.outputFileName());
}
