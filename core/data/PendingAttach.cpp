/*
 * Runs isc_attach_database on a detached thread while the caller waits with a time limit. The
 * thread and the object share one Shared block through shared_ptr, so it lives until both have let
 * go. Under its mutex, done marks the engine's answer and abandoned marks that the object went
 * first. Whichever side comes second detaches the handle. The global counter tracks attaches whose
 * object left before the answer came.
 */
#include "data/PendingAttach.h"
#include "data/Database.h"

#include <QFile>

#include <ibase.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The destructor raises it when it leaves an attach behind, and the thread lowers it after
// detaching that attach.
std::atomic<int> g_leftWaiting = 0;

std::vector<char> loginBlock()
{
    // The block is a version byte, then for each value its tag, one length byte and the bytes;
    // user "SYSDBA" adds tag, 6, six bytes.
    std::vector<char> dpb{char(isc_dpb_version1)};
    const auto add = [&](char tag, const QByteArray &value) {
        dpb.push_back(tag);
        dpb.push_back(char(value.size()));
        dpb.insert(dpb.end(), value.begin(), value.end());
    };
    add(char(isc_dpb_user_name), DatabaseLogin::user().toUtf8());
    add(char(isc_dpb_password), DatabaseLogin::password().toUtf8());
    return dpb;
}

void detach(isc_db_handle &handle)
{
    if (!handle)
        return;
    ISC_STATUS_ARRAY status{};
    isc_detach_database(status, &handle);
}

} // namespace

// What the attaching thread and the waiting program share; whoever is last frees it.
struct PendingAttach::Shared {
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    bool abandoned = false;
    isc_db_handle handle = 0;
};

PendingAttach::PendingAttach(const QString &file) : m_shared(std::make_shared<Shared>())
{
    std::thread([shared = m_shared, name = QFile::encodeName(file)] {
        const std::vector<char> dpb = loginBlock();
        ISC_STATUS_ARRAY status{};
        isc_db_handle handle = 0;
        // A refused attach is kept as handle 0, so the waiter still sees done, and detach skips
        // it.
        if (isc_attach_database(status, 0, name.constData(), &handle, short(dpb.size()), dpb.data()) != 0)
            handle = 0;
        std::unique_lock lock(shared->mutex);
        shared->done = true;
        // Checked under the lock right after done is set, so the destructor either finds done or
        // has already set abandoned.
        if (shared->abandoned) {
            lock.unlock();
            detach(handle);
            --g_leftWaiting;
            return;
        }
        shared->handle = handle;
        shared->answered.notify_all();
    }).detach();
}

PendingAttach::~PendingAttach()
{
    std::unique_lock lock(m_shared->mutex);
    if (!m_shared->done) {
        m_shared->abandoned = true;
        ++g_leftWaiting;
        return;
    }
    lock.unlock();
    // Done is true here, so the thread no longer writes the handle, and reading it without the
    // lock is fine.
    detach(m_shared->handle);
}

bool PendingAttach::answeredWithin(std::chrono::milliseconds wait, bool (*giveUp)())
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto deadline = start + wait;
    // A request to end that arrives meanwhile need not wait for the whole time, but an
    // attach that is merely slow (a cold disk) is let finish first.
    constexpr std::chrono::milliseconds Slice{50};
    constexpr std::chrono::milliseconds Slow{1000};
    std::unique_lock lock(m_shared->mutex);
    while (!m_shared->done) {
        const auto now = Clock::now();
        // With a wait of 5000 ms and giveUp true from 300 ms, waiting goes on until 1000 ms and
        // then returns false.
        if (now >= deadline || (giveUp && now - start >= Slow && giveUp()))
            return false;
        // Each wait lasts at most 50 ms so that giveUp is polled, and never runs past the
        // deadline.
        m_shared->answered.wait_for(lock, std::min<Clock::duration>(Slice, deadline - Clock::now()));
    }
    return true;
}

bool PendingAttach::anyLeftWaiting() { return g_leftWaiting > 0; }
