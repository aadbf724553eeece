#pragma once

#include "data/Backup.h"

#include <QObject>

#include <atomic>
#include <thread>

// A backup made on a thread of its own, so that the window stays in use while the engine
// copies the database (seconds on a large file). The thread attaches to the engine's
// backup service by itself and shares nothing with the window's connection; its result
// comes back as a signal on the thread that started it.
class BackgroundBackup : public QObject {
    Q_OBJECT
public:
    explicit BackgroundBackup(QObject *parent = nullptr);
    // Abandons a backup still running.
    ~BackgroundBackup() override;

    // Starts the day's backup (Backup::daily) unless one is running already.
    void startDaily(const QString &databaseFile, const QDate &today);
    bool isRunning() const { return m_thread.joinable(); }
    // Stops a running backup; its part file is gone when this returns, and no result
    // follows. Takes the moment the service needs to answer once (a second at most).
    void abandon();

signals:
    void finished(const Backup::Result &result);

private:
    std::thread m_thread;
    std::atomic<bool> m_abandon = false;
    int m_run = 0; // which start the queued result belongs to
};
