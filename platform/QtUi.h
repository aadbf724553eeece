#pragma once

#include "Ui.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <utility>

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
    bool printWithPreview(QPrinter &printer, const std::function<void(QPrinter &)> &paint,
                          const QString &proposedFile) override;
    void openDocument(const QString &path) override;

private:
    QPointer<QWidget> m_parent;
};

// Puts a proposed file name into the file field of the print dialog that a print preview
// opens when the person asks to print.
class ProposedPrintFile : public QObject {
public:
    explicit ProposedPrintFile(QString file) : m_file(std::move(file)) {}
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_file;
};
