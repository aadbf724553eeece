#include "MainWindow.h"
#include "QtUi.h"
#include "Translations.h"
#include "data/Database.h"
#include "system/PrivateFiles.h"
#include "system/ShutdownSignals.h"

#include <QApplication>

namespace {

int runWindow(QApplication &app, ShutdownSignals &shutdown)
{
    Database db;
    QtUi ui(nullptr);
    MainWindow window(db, ui);
    ui.setParent(&window);
    // Logout or system shutdown: close as if the person had closed the window, keeping typed
    // details that are valid; an open dialog is cancelled, so no handler goes on half-way.
    QObject::connect(&shutdown, &ShutdownSignals::shutdownRequested, &app, [&window] {
        window.closeForShutdown();
        QApplication::closeAllWindows();
        QCoreApplication::exit(0);
    });
    window.show();
    // A request that came while the window was being shown, before the event loop ran,
    // has been handled already; exec() would no longer hear of it.
    if (ShutdownSignals::requested())
        return 0;
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    PrivateFiles::restrictNewFiles();
    QApplication app(argc, argv);
    installJapaneseToolkitTexts(app);
    // Before the database engine loads, which otherwise takes these signals for itself.
    ShutdownSignals shutdown;
    const int result = runWindow(app, shutdown);
    // The window and its connection are gone; the engine's threads end before the process.
    return shutDownDatabaseEngine(result);
}
