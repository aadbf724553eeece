#include "AppState.h"
#include "BenchDatabase.h"
#include "BitmapView.h"
#include "MainWindow.h"
#include "QtUi.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

namespace {

void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &at)
{
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// Dragging a person of a 41-person household: from the drop to the redrawn bitmap, through
// the real window.
static void BM_Canvas_Drop(benchmark::State &state)
{
    BenchDatabase bench;
    bench.addLargeHousehold();
    bench.db().close();
    const QString previous = QDir::currentPath();
    QDir::setCurrent(bench.folder());
    {
        Database db;
        QtUi ui(nullptr);
        MainWindow window(db, ui);
        window.show();
        auto *households = window.findChild<QListWidget *>(QStringLiteral("Name_List"));
        households->setCurrentRow(0);
        emit households->itemClicked(households->item(0));
        BitmapView *canvas = window.genogramView();

        const DrawnPerson person = window.state().genogram.persons[20];
        QPoint at(person.x, person.y + 10);
        int step = 1;
        for (auto _ : state) {
            sendMouse(canvas, QEvent::MouseButtonPress, at);
            at += QPoint(step, 0);
            step = -step;
            sendMouse(canvas, QEvent::MouseButtonRelease, at);
        }
        state.counters["persons"] = window.state().genogram.personCount();
    }
    QDir::setCurrent(previous);
}
BENCHMARK(BM_Canvas_Drop)->Unit(benchmark::kMillisecond);
