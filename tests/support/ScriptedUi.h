#pragma once

#include "Ui.h"

#include <QDialog>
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

    std::function<void(QDialog &)> modal;
    int modals = 0;
    QStringList informations;
    QStringList errors;
    QStringList confirmations;
    std::deque<bool> answers; // true = OK, false = Cancel
};
