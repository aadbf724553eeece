#pragma once

#include "Ui.h"

#include <QPointer>
#include <QWidget>

// The desktop's own message boxes, parented to the main window.
class QtUi final : public Ui {
public:
    explicit QtUi(QWidget *parent) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }

    void information(const QString &text) override;
    void error(const QString &text) override;
    bool confirm(const QString &text) override;
    SaveChoice askToSave(const QString &text) override;
    int runModal(QDialog &dialog) override;
    QString saveFileName(const QString &proposedPath, const QString &filters,
                         const QString &selectedFilter = {}) override;
    void copyToClipboard(const QImage &picture) override;
    bool choosePrinter(QPrinter &printer, const QString &proposedFile = {}) override;
    void openDocument(const QString &path) override;

private:
    QPointer<QWidget> m_parent;
};
