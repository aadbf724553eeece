#pragma once

#include "Ui.h"

#include <QDialog>
#include <QImage>
#include <QPrinter>
#include <QStringList>

#include <functional>

#include <deque>

// A Ui for tests: records every message and answers confirmations from a script
// (OK when the script is empty).
class ScriptedUi final : public Ui {
public:
    void information(const QString &text) override { informations << text; }
    void error(const QString &text) override { errors << text; }
    bool confirm(const QString &text) override
    {
        confirmations << text;
        if (answers.empty())
            return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    // The question about typed changes answers the next scripted choice, or 破棄, which
    // leaves the changes as an unasked window always did.
    SaveChoice askToSave(const QString &text) override
    {
        saveQuestions << text;
        if (saveAnswers.empty())
            return SaveChoice::Discard;
        const SaveChoice answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }

    // A modal dialog is shown (not run in a loop) and handed to the script, which works
    // its controls; the dialog's result is returned. Without a script it is cancelled.
    int runModal(QDialog &dialog) override
    {
        ++modals;
        dialog.show();
        if (modal)
            modal(dialog);
        const int result = dialog.result();
        dialog.hide();
        return result;
    }

    // The save dialog answers the next scripted path ("" = cancel), or cancels.
    QString saveFileName(const QString &proposedPath, const QString &filters,
                         const QString &selectedFilter = {}) override
    {
        proposedPaths << proposedPath;
        saveFilters << filters;
        selectedFilters << selectedFilter;
        if (savePaths.empty())
            return {};
        const QString path = savePaths.front();
        savePaths.pop_front();
        return path;
    }
    void copyToClipboard(const QImage &picture) override { clipboard = picture; }
    // The print preview: printed to a PDF file at printedPdf, or cancelled without one.
    bool printWithPreview(QPrinter &printer, const std::function<void(QPrinter &)> &paint,
                          const QString &proposedFile) override
    {
        ++printPreviews;
        proposedPrintFiles << proposedFile;
        printOrientations << printer.pageLayout().orientation();
        if (printedPdf.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printedPdf);
        paint(printer);
        return true;
    }

    void openDocument(const QString &path) override { openedDocuments << path; }

    std::function<void(QDialog &)> modal;
    QStringList openedDocuments;
    std::deque<QString> savePaths;
    QStringList proposedPaths;
    QStringList saveFilters;
    QStringList selectedFilters;
    QImage clipboard;
    QString printedPdf;
    int printPreviews = 0;
    QStringList proposedPrintFiles;
    QList<QPageLayout::Orientation> printOrientations;
    int modals = 0;
    QStringList informations;
    QStringList errors;
    QStringList confirmations;
    std::deque<bool> answers; // true = OK, false = Cancel
    QStringList saveQuestions;
    std::deque<SaveChoice> saveAnswers;
};
