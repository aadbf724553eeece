#pragma once

#include <QString>

#include <functional>

class QDialog;
class QImage;
class QPrinter;

// Every interaction with the desktop that would block or reach outside the window goes
// through this interface: message boxes, confirmations, modal dialogs, the save and print
// dialogs and the clipboard.
// The application uses QtUi; tests use a scripted implementation that records what was
// shown and answers as told.
class Ui {
public:
    virtual ~Ui() = default;

    // A notice or refusal with one OK button.
    virtual void information(const QString &text) = 0;
    // A failure reported by the database layer, the file system or the printer.
    virtual void error(const QString &text) = 0;
    // A question with OK and Cancel; true for OK.
    virtual bool confirm(const QString &text) = 0;
    enum class SaveChoice { Save, Discard, Cancel };
    // Typed changes are about to be left: 保存, 破棄 or キャンセル.
    virtual SaveChoice askToSave(const QString &text) = 0;
    // Runs a dialog modally and returns its result (QDialog::Accepted or Rejected).
    virtual int runModal(QDialog &dialog) = 0;
    // A save dialog opened on the proposed path, with Qt-style filters ("Jpeg (*.Jpg);;…"),
    // the given one of them chosen, and no default suffix; the chosen path, empty when
    // cancelled.
    virtual QString saveFileName(const QString &proposedPath, const QString &filters,
                                 const QString &selectedFilter = {}) = 0;
    // Puts the picture on the desktop's clipboard, when the desktop has one.
    virtual void copyToClipboard(const QImage &picture) = 0;
    // The print preview of what `paint` draws on the printer (page set-up, zoom, and the
    // print dialog from there, proposing the given file for printing to a file); true when
    // the person printed, after `paint` has drawn the pages on the chosen printer.
    virtual bool printWithPreview(QPrinter &printer, const std::function<void(QPrinter &)> &paint,
                                  const QString &proposedFile) = 0;
    // Opens a document with the desktop's default application for it.
    virtual void openDocument(const QString &path) = 0;
};
