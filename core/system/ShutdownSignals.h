#pragma once

#include <QObject>

class QSocketNotifier;

// Turns the requests to end that a desktop and a system shutdown send (SIGTERM, SIGINT,
// SIGHUP) into a Qt signal delivered on the event loop, where the program can close as if
// the person had closed it.
//
// Create it before the first database access: the embedded Firebird engine installs its
// own handlers for SIGINT and SIGTERM when it loads. Without ours it swallows the signal;
// with ours it chains to them but also starts shutting itself down on another thread,
// racing the orderly close (now and then the process died of the signal after all). So
// the database takes the signals back for us once the engine is in (takeBackFromEngine),
// and refuses the engine's own shutdown for a signal that reaches its handler before that.
class ShutdownSignals : public QObject {
    Q_OBJECT
public:
    explicit ShutdownSignals(QObject *parent = nullptr);
    ~ShutdownSignals() override;

    // True once any of the signals arrived; for programs that run no event loop.
    static bool requested();
    // Installs the handlers again over whatever the database engine put in their place;
    // does nothing unless an instance exists.
    static void takeBackFromEngine();

signals:
    void shutdownRequested(int signal);

private:
    void readSignal();
    QSocketNotifier *m_notifier = nullptr;
};
