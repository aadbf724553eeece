#pragma once

#include <QString>

#include <chrono>
#include <memory>

// An attach to a database file made on a thread of its own, so that the program can stop
// waiting for it. The embedded engine waits without end for its shared lock files when
// another process's engine holds them and hangs (an engine stuck in its shutdown, a
// process stopped in a debugger), and an attach cannot be interrupted; the program waits
// a few seconds and then tells the person instead of hanging without a window.
//
// The attachment, once made, is held until the object goes: the engine then keeps the
// file's shared state ready, and the program's own attach just after it joins at once.
class PendingAttach {
public:
    explicit PendingAttach(const QString &file);
    // Detaches; an attach still waiting in the engine is left to detach by itself when
    // the engine answers.
    ~PendingAttach();
    PendingAttach(const PendingAttach &) = delete;
    PendingAttach &operator=(const PendingAttach &) = delete;

    // True once the engine answered (attached or refused) within the time given; false
    // when the time ran out, or once giveUp() says so after the first second.
    bool answeredWithin(std::chrono::milliseconds wait, bool (*giveUp)() = nullptr);

    // True while an attach left waiting has not come back: the engine cannot be stopped
    // in order then, since its shutdown would wait for that attach.
    static bool anyLeftWaiting();

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};
