#include "BenchDatabase.h"
#include "BitmapView.h"
#include "EcomapPanel.h"
#include "MainWindow.h"
#include "QtUi.h"
#include "ecomap/EcomapLoader.h"
#include "ecomap/EcomapPainter.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

#include <benchmark/benchmark.h>

namespace {

void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &at)
{
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// "エコマップ" for the 41-person household with 8 household agencies and 33 person links:
// load and paint into the 1331 x 887 canvas.
static void BM_Ecomap_Draw(benchmark::State &state)
{
    BenchDatabase bench;
    bench.addLargeHousehold();
    bench.addAgencies();
    QImage canvas;
    size_t agencies = 0;
    for (auto _ : state) {
        const auto scene = EcomapLoader::loadScene(bench.db(), 1, QDateTime::currentDateTime());
        EcomapPainter::paintCanvas(canvas, *scene);
        agencies = scene->agencies.size();
    }
    state.counters["agencies"] = double(agencies);
}
BENCHMARK(BM_Ecomap_Draw)->Unit(benchmark::kMillisecond);

// Dragging an agency in the real window: from the press to the redrawn ecomap.
static void BM_Ecomap_Drop(benchmark::State &state)
{
    BenchDatabase bench;
    bench.addLargeHousehold();
    bench.addAgencies();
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
        window.findChild<QPushButton *>(QStringLiteral("EcoMap_Dosp"))->click();
        BitmapView *view = window.ecomapPanel()->view();
        const auto onView = [&](QPoint pixel) {
            return QPoint(pixel.x() * view->width() / 1331, pixel.y() * view->height() / 887);
        };
        QPoint at(100, 800); // on the first household agency, at (100, 820)
        int step = 10;
        for (auto _ : state) {
            sendMouse(view, QEvent::MouseButtonPress, onView(at));
            at += QPoint(step, 0);
            step = -step;
            sendMouse(view, QEvent::MouseButtonRelease, onView(at));
        }
        state.counters["agencies"] = double(window.ecomapPanel()->scene().agencies.size());
    }
    QDir::setCurrent(previous);
}
BENCHMARK(BM_Ecomap_Drop)->Unit(benchmark::kMillisecond);
