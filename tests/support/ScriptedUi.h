#pragma once

#include "Ui.h"

#include <QStringList>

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

    QStringList informations;
    QStringList errors;
    QStringList confirmations;
    std::deque<bool> answers; // true = OK, false = Cancel
};
