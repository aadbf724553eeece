// harunire-memory: whole-process figures that an in-process benchmark cannot give. Each
// program under measure runs as a child process of its own; its peak resident memory is
// the kernel's account (wait4's ru_maxrss), the same figure /usr/bin/time -f %M prints.
//
//   export      harunire-export of the 41-person household to a PNG, as a whole process
//   dot         Graphviz dot -Tpng on a comparable family (when dot is installed)
//   window      the real window, offscreen, after choosing 60 such households in turn
//   office      the real window on an office's file of 100,000 households, its list shown:
//               peak memory, and how long after the process started the window was there
//
//   harunire-memory --office N   makes (once) an office's file of N households, prints its folder
#include "BenchDatabase.h"
#include "MainWindow.h"
#include "QtUi.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QStandardPaths>
#include <QTextStream>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

constexpr int Runs = 5;
constexpr int WindowHouseholds = 60;

struct Run {
    double milliseconds = 0;
    double peakMiB = 0;
    bool ok = false;
};

Run measure(const QString &program, const QStringList &arguments)
{
    std::vector<QByteArray> storage{program.toLocal8Bit()};
    for (const QString &argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return {};
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return {};
    return {double(timer.nsecsElapsed()) / 1e6, double(usage.ru_maxrss) / 1024.0,
            WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

void report(const char *name, const QString &program, const QStringList &arguments, double goalMiB)
{
    std::vector<Run> runs;
    for (int i = 0; i < Runs; ++i)
        runs.push_back(measure(program, arguments));
    if (!std::all_of(runs.begin(), runs.end(), [](const Run &r) { return r.ok; })) {
        std::printf("%-28s failed: %s\n", name, qPrintable(program));
        return;
    }
    std::sort(runs.begin(), runs.end(), [](const Run &a, const Run &b) { return a.milliseconds < b.milliseconds; });
    const double peak = std::max_element(runs.begin(), runs.end(), [](const Run &a, const Run &b) {
                            return a.peakMiB < b.peakMiB;
                        })->peakMiB;
    std::printf("%-28s median %7.1f ms   peak resident %6.1f MiB", name, runs[Runs / 2].milliseconds, peak);
    if (goalMiB > 0)
        std::printf("   (goal <= %.0f MiB%s)", goalMiB, peak <= goalMiB ? "" : ", MISSED");
    std::printf("\n");
}

// The same family for Graphviz: 41 persons as labelled boxes, the family lines, and the 40
// relation lines with their styles.
QString writeDot(const QString &folder)
{
    const QString path = folder + QStringLiteral("/family.dot");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QTextStream out(&file);
    out << "graph family {\n  node [shape=box, fontname=\"IPAexGothic\"];\n";
    for (int i = 1; i <= 41; ++i)
        out << "  p" << i << " [label=\"家族" << i << "\\n注釈の文章 " << i << " 番目の人\\n" << (66 - i) << "\"];\n";
    for (int i = 2; i <= 41; ++i)
        out << "  p" << (i / 2) << " -- p" << i << ";\n";
    const char *styles[] = {"solid", "bold", "dashed", "dotted", "dotted"};
    for (int i = 0; i < 40; ++i)
        out << "  p" << (i + 1) << " -- p" << ((i + 7) % 41 + 1) << " [style=" << styles[i % 5]
            << ", constraint=false];\n";
    out << "}\n";
    return path;
}

// The child of the window measure: the real window on the prepared folder, each household
// chosen in turn as a click would choose it.
int runWindow()
{
    QApplication app(
        *new int(1), new char *[1] { const_cast<char *>("harunire-memory") });
    Database db;
    QtUi ui(nullptr);
    MainWindow window(db, ui);
    window.show();
    while (!window.hasStarted())
        QCoreApplication::processEvents();
    auto *households = window.findChild<QListWidget *>(QStringLiteral("Name_List"));
    for (int row = 0; row < households->count(); ++row) {
        households->setCurrentRow(row);
        emit households->itemClicked(households->item(row));
        QCoreApplication::processEvents();
    }
    return households->count() == WindowHouseholds ? 0 : 1;
}

// Milliseconds since this process was started, as the kernel counts it (10 ms steps).
double sinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return (double(now.tv_sec) + double(now.tv_nsec) / 1e9) * 1000.0 -
           startTicks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// The child of the office measure: the real window on the office's folder, shown with its
// list; how long after the start it was on screen goes to the file `times`.
int runOfficeWindow(const QString &times)
{
    QApplication app(
        *new int(1), new char *[1] { const_cast<char *>("harunire-memory") });
    Database db;
    QtUi ui(nullptr);
    MainWindow window(db, ui);
    window.show();
    // On screen: exposed, and painted by the time the start begins.
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents();
    const double visible = sinceProcessStart();
    while (!window.hasStarted())
        QCoreApplication::processEvents();
    const double listed = sinceProcessStart();
    QFile out(times);
    if (out.open(QIODevice::Append))
        out.write(QByteArray::number(visible, 'f', 0) + ' ' + QByteArray::number(listed, 'f', 0) + '\n');
    auto *households = window.findChild<QListWidget *>(QStringLiteral("Name_List"));
    return households->count() > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && QByteArray(argv[1]) == "--window") {
        QDir::setCurrent(QString::fromLocal8Bit(argv[2]));
        return runWindow();
    }
    // Makes (or finds) an office's file of N households and prints its folder, for
    // measuring harunire-export on it by hand.
    if (argc == 3 && QByteArray(argv[1]) == "--office") {
        QCoreApplication app(argc, argv);
        std::printf("%s\n", qPrintable(BenchDatabase::officeFolder(QByteArray(argv[2]).toInt())));
        return 0;
    }
    if (argc == 4 && QByteArray(argv[1]) == "--office-window") {
        QDir::setCurrent(QString::fromLocal8Bit(argv[2]));
        return runOfficeWindow(QString::fromLocal8Bit(argv[3]));
    }

    QCoreApplication app(argc, argv);
    const QString binaries = QCoreApplication::applicationDirPath() + QStringLiteral("/..");
    {
        BenchDatabase one;
        one.addLargeHousehold();
        one.addAgencies();
        one.db().close();
        const QString out = one.folder() + QStringLiteral("/genogram.png");
        report("harunire-export (41)", binaries + QStringLiteral("/harunire-export"),
               {QStringLiteral("--db"), one.folder() + QStringLiteral("/DB/HARUNIRE.FDB"),
                QStringLiteral("--household"), QStringLiteral("1"), QStringLiteral("--genogram"), out},
               60);
        report("harunire-export --ecomap", binaries + QStringLiteral("/harunire-export"),
               {QStringLiteral("--db"), one.folder() + QStringLiteral("/DB/HARUNIRE.FDB"),
                QStringLiteral("--household"), QStringLiteral("1"), QStringLiteral("--ecomap"),
                one.folder() + QStringLiteral("/ecomap.png")},
               70);
        const QString dot = QStandardPaths::findExecutable(QStringLiteral("dot"));
        if (dot.isEmpty())
            std::printf("%-28s not installed\n", "dot -Tpng (41)");
        else
            report("dot -Tpng (41)", dot,
                   {QStringLiteral("-Tpng"), writeDot(one.folder()), QStringLiteral("-o"),
                    one.folder() + QStringLiteral("/family.png")},
                   0);
    }
    {
        BenchDatabase many;
        for (int household = 1; household <= WindowHouseholds; ++household)
            many.addLargeHousehold(household);
        many.db().close();
        report("window, 60 households", QCoreApplication::applicationFilePath(),
               {QStringLiteral("--window"), many.folder()}, 150);
    }
    {
        const QString office = BenchDatabase::officeFolder(100000);
        const QString times = office + QStringLiteral("/visible.txt");
        QFile::remove(times);
        report("window, 100,000 households", QCoreApplication::applicationFilePath(),
               {QStringLiteral("--office-window"), office, times}, 120);
        QFile file(times);
        std::vector<double> visible;
        std::vector<double> listed;
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray &line : file.readAll().split('\n'))
                if (const QList<QByteArray> times = line.split(' '); times.size() == 2) {
                    visible.push_back(times[0].toDouble());
                    listed.push_back(times[1].toDouble());
                }
        std::sort(visible.begin(), visible.end());
        std::sort(listed.begin(), listed.end());
        if (!visible.empty()) {
            std::printf("%-28s median %7.0f ms after the start (goal <= 500 ms%s)\n", "  window visible",
                        visible[visible.size() / 2], visible[visible.size() / 2] <= 500 ? "" : ", MISSED");
            std::printf("%-28s median %7.0f ms after the start\n", "  list shown", listed[listed.size() / 2]);
        }
        // The window's start-of-day backup of the office file is left to the next start.
        QDir(office + QStringLiteral("/DB/backup")).removeRecursively();
    }
    return 0;
}
