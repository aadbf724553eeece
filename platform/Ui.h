#pragma once

#include <QString>

class QDialog;

// Every interaction with the desktop that would block or reach outside the window goes
// through this interface: message boxes, confirmations, modal dialogs and, later, file and print dialogs.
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
    // Runs a dialog modally and returns its result (QDialog::Accepted or Rejected).
    virtual int runModal(QDialog &dialog) = 0;
};
