#pragma once

#include <QObject>

class QSocketNotifier;

// Turns the requests to end that a desktop and a system shutdown send (SIGTERM, SIGINT,
// SIGHUP) into a Qt signal delivered on the event loop, where the program can close as if
// the person had closed it.
//
// Create it before the first database access: the embedded Firebird engine installs its
// own handlers for SIGINT and SIGTERM when it loads, and steps aside only for handlers it
// finds already in place (it then chains to them). Without ours it swallows the signal.
class ShutdownSignals : public QObject {
    Q_OBJECT
public:
    explicit ShutdownSignals(QObject *parent = nullptr);
    ~ShutdownSignals() override;

    // True once any of the signals arrived; for programs that run no event loop.
    static bool requested();

signals:
    void shutdownRequested(int signal);

private:
    void readSignal();
    QSocketNotifier *m_notifier = nullptr;
};
