#include "QtUi.h"

#include <QDialog>
#include <QMessageBox>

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
