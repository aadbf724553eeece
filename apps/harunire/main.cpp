#include "MainWindow.h"
#include "QtUi.h"
#include "data/Database.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Database db;
    QtUi ui(nullptr);
    MainWindow window(db, ui);
    ui.setParent(&window);
    window.show();
    return app.exec();
}
