#include "QtUi.h"

#include <QChildEvent>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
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

bool QtUi::printWithPreview(QPrinter &printer, const std::function<void(QPrinter &)> &paint,
                            const QString &proposedFile)
{
    QPrintPreviewDialog preview(&printer, m_parent);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&](QPrinter *target) { paint(*target); });
    // The print dialog the preview opens proposes the home folder for a print to a file;
    // its file field is the one place to propose ours without choosing the file printer
    // for the person. The dialog is made only when the person asks to print.
    ProposedPrintFile proposal(proposedFile);
    preview.installEventFilter(&proposal);
    return preview.exec() == QDialog::Accepted;
}

bool ProposedPrintFile::eventFilter(QObject *watched, QEvent *event)
{
    // ChildPolished, not ChildAdded: the dialog is whole only once it is polished.
    if (event->type() == QEvent::ChildPolished) {
        if (auto *dialog = qobject_cast<QPrintDialog *>(static_cast<QChildEvent *>(event)->child()))
            dialog->installEventFilter(this);
    } else if (event->type() == QEvent::Show && qobject_cast<QPrintDialog *>(watched)) {
        QTimer::singleShot(0, watched, [dialog = static_cast<QWidget *>(watched), file = m_file] {
            if (auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("filename")); field && !file.isEmpty())
                field->setText(file);
        });
    }
    return QObject::eventFilter(watched, event);
}
