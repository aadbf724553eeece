#pragma once

#include "BenchDatabase.h"
#include "MainWindow.h"
#include "QtUi.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QMouseEvent>

// The real main window on a bench database's folder, shown, with its first household
// chosen. The database's own connection is closed first: the window opens its own.
class BenchWindow {
public:
    explicit BenchWindow(BenchDatabase &bench) : m_previous(QDir::currentPath())
    {
        bench.db().close();
        QDir::setCurrent(bench.folder());
        m_window.show();
        while (!m_window.hasStarted())
            QCoreApplication::processEvents();
        auto *households = m_window.findChild<QListWidget *>(QStringLiteral("Name_List"));
        households->setCurrentRow(0);
        emit households->itemClicked(households->item(0));
    }
    ~BenchWindow() { QDir::setCurrent(m_previous); }

    MainWindow &window() { return m_window; }

    // A left-button press and release, as the pointer sends them.
    static void drag(QWidget *widget, const QPoint &from, const QPoint &to)
    {
        send(widget, QEvent::MouseButtonPress, from);
        send(widget, QEvent::MouseButtonRelease, to);
    }

private:
    static void send(QWidget *widget, QEvent::Type type, const QPoint &at)
    {
        QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    QString m_previous;
    Database m_db;
    QtUi m_ui{nullptr};
    MainWindow m_window{m_db, m_ui};
};
