#include "data/BackgroundBackup.h"

BackgroundBackup::BackgroundBackup(QObject *parent) : QObject(parent) {}

BackgroundBackup::~BackgroundBackup() { abandon(); }

void BackgroundBackup::startDaily(const QString &databaseFile, const QDate &today)
{
    if (isRunning())
        return;
    m_abandon = false;
    const int run = ++m_run;
    m_thread = std::thread([this, run, databaseFile, today] {
        const Backup::Result result = Backup::daily(databaseFile, today, [this] { return m_abandon.load(); });
        // Handed to the starting thread's event loop; an object gone by then takes its
        // queued calls with it.
        QMetaObject::invokeMethod(
            this,
            [this, run, result] {
                // An abandoned run has been joined already, and a later one may be running.
                if (run != m_run || m_abandon)
                    return;
                m_thread.join();
                if (result.outcome != Backup::Result::Outcome::Abandoned)
                    emit finished(result);
            },
            Qt::QueuedConnection);
    });
}

void BackgroundBackup::abandon()
{
    if (!isRunning())
        return;
    m_abandon = true;
    m_thread.join();
}
