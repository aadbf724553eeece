#pragma once

#include "BitmapView.h"
#include "MainWindow.h"
#include "ScriptedUi.h"
#include "TestDatabase.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

// The real main window on a fresh database, shown (which runs start-up) with a scripted
// Ui and today fixed at 12 December 2026.
struct WindowHarness {
    explicit WindowHarness(TestDatabase::Create create = TestDatabase::Create::Yes) : t(create) {}

    void show()
    {
        window.state().clock.setFixed(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
        window.show();
        // The start follows the window's first appearance on screen; nothing after it is
        // let in (the start's backup reports through the event loop).
        QDeadlineTimer deadline(5000);
        while (!window.hasStarted() && !deadline.hasExpired())
            QCoreApplication::processEvents();
        QVERIFY(window.hasStarted());
    }
    // Lets another process have the database file: the start's backup holds it through the
    // engine until it is done, and the window's connection until it is closed.
    void releaseDatabase()
    {
        QTRY_VERIFY(QFile::exists(t.folder() + QStringLiteral("/DB/backup/HARUNIRE-20261212.fbk")));
        t.db().close();
    }
    template <typename T> T *find(const char *name)
    {
        T *child = window.findChild<T *>(QLatin1String(name));
        if (!child)
            qFatal("no control %s", name);
        return child;
    }
    QListWidget *households() { return find<QListWidget>("Name_List"); }
    BitmapView *canvas() { return window.genogramView(); }
    void click(const char *name) { QTest::mouseClick(find<QAbstractButton>(name), Qt::LeftButton); }
    void chooseHousehold(int row)
    {
        QListWidget *list = households();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    void createHousehold(const QString &name)
    {
        click("New_Btn");
        find<QLineEdit>("New_Name")->setText(name);
        click("Button8");
    }
    // A point of the bitmap as a point of the canvas control, whatever its size.
    QPoint onCanvas(QPoint pixel)
    {
        const QSize shown = canvas()->size();
        const QSize bitmap = canvas()->image().size();
        return {pixel.x() * shown.width() / bitmap.width(), pixel.y() * shown.height() / bitmap.height()};
    }
    void press(QPoint pixel, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(canvas(), button, {}, onCanvas(pixel));
    }
    void release(QPoint pixel, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(canvas(), button, {}, onCanvas(pixel));
    }
    void clickCanvas(QPoint pixel, Qt::MouseButton button = Qt::LeftButton)
    {
        press(pixel, button);
        release(pixel, button);
    }

    TestDatabase t;
    ScriptedUi ui;
    MainWindow window{t.db(), ui};
};
