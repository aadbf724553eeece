#include "DiagramOutput.h"

#include "AppState.h"
#include "Guarded.h"
#include "data/Settings.h"
#include "output/FittedPicture.h"
#include "output/PdfTextMap.h"
#include "output/PictureFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPrinter>

namespace {

const QString ImageFilters = QStringLiteral("Jpeg (*.Jpg);;Ping (*.Png);;Bmp (*.Bmp);;Gif (*.Gif)");

// Only these exact spellings are taken; the format follows the extension, whatever filter
// was chosen in the dialog.
bool acceptedExtension(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    return !suffix.isEmpty() &&
           QStringList{QStringLiteral("Jpg"), QStringLiteral("Png"), QStringLiteral("Bmp"), QStringLiteral("Gif")}
               .contains(suffix);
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
    const QString proposed =
        QDir::current().filePath(QStringLiteral("image/") + m_state.genogram.targetName() +
                                 (m_diagram.ecomap ? QStringLiteral("_E.") : QStringLiteral("_J.")) + m_state.imageExt);
    const QString path = m_ui.saveFileName(proposed, ImageFilters);
    if (path.isEmpty()) {
        if (m_diagram.afterSave)
            m_diagram.afterSave();
        return;
    }
    if (!acceptedExtension(path)) {
        m_ui.information(QStringLiteral("指定された拡張子では保存できません。"));
        return;
    }
    guarded(m_ui, [&] { PictureFile::save(m_diagram.bitmap(), path); });
    if (m_diagram.afterSave)
        m_diagram.afterSave();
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
    QPrinter printer(QPrinter::HighResolution);
    if (!m_ui.choosePrinter(printer))
        return;
    printer.setResolution(1440);
    const QSizeF picture = m_diagram.copiedArea().size();
    if (picture.isEmpty())
        return;
    // The picture drawn afresh at the printer's resolution and fitted to the printable
    // area with its own proportions: the small clipboard bitmap stretched over the page
    // would be blurred and distorted.
    QPainter painter(&printer);
    const QRectF page(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size());
    FittedPicture::paintInto(painter, page, picture, m_diagram.draw);
    painter.end();
    // Printed to a PDF file: its texts read back as the characters drawn.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        PdfTextMap::correctFile(printer.outputFileName());
}
