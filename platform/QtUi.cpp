#include "QtUi.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>

namespace {
const auto Caption = QStringLiteral("Harunire");
}

void QtUi::information(const QString &text) { QMessageBox::information(m_parent, Caption, text); }

void QtUi::error(const QString &text) { QMessageBox::critical(m_parent, Caption, text); }

bool QtUi::confirm(const QString &text)
{
    return QMessageBox::information(m_parent, Caption, text, QMessageBox::Ok | QMessageBox::Cancel,
                                    QMessageBox::Cancel) == QMessageBox::Ok;
}

int QtUi::runModal(QDialog &dialog) { return dialog.exec(); }

QString QtUi::saveFileName(const QString &proposedPath, const QString &filters)
{
    // The program asks no overwrite question of its own; the dialog's own one stays.
    return QFileDialog::getSaveFileName(m_parent, QString(), proposedPath, filters);
}

void QtUi::copyToClipboard(const QImage &picture)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setImage(picture);
}

void QtUi::openDocument(const QString &path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

bool QtUi::choosePrinter(QPrinter &printer)
{
    QPrintDialog dialog(&printer, m_parent);
    return dialog.exec() == QDialog::Accepted;
}
