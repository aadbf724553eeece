#include "QtUi.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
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

Ui::SaveChoice QtUi::askToSave(const QString &text)
{
    QMessageBox box(QMessageBox::Question, Caption, text, QMessageBox::NoButton, m_parent);
    QPushButton *save = box.addButton(QStringLiteral("保存"), QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(QStringLiteral("破棄"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return SaveChoice::Save;
    if (box.clickedButton() == discard)
        return SaveChoice::Discard;
    return SaveChoice::Cancel;
}

int QtUi::runModal(QDialog &dialog) { return dialog.exec(); }

QString QtUi::saveFileName(const QString &proposedPath, const QString &filters, const QString &selectedFilter)
{
    // The program asks no overwrite question of its own; the dialog's own one stays.
    QString chosenFilter = selectedFilter;
    return QFileDialog::getSaveFileName(m_parent, QString(), proposedPath, filters,
                                        selectedFilter.isEmpty() ? nullptr : &chosenFilter);
}

void QtUi::copyToClipboard(const QImage &picture)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setImage(picture);
}

void QtUi::openDocument(const QString &path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

bool QtUi::choosePrinter(QPrinter &printer, const QString &proposedFile)
{
    QPrintDialog dialog(&printer, m_parent);
    // Qt's own dialog proposes the home folder for a print to a file; its file field is the
    // one place to propose ours without choosing the file printer for the person.
    if (QLineEdit *file = dialog.findChild<QLineEdit *>(QStringLiteral("filename")); file && !proposedFile.isEmpty())
        file->setText(proposedFile);
    return dialog.exec() == QDialog::Accepted;
}
