#include "system/ShutdownSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Written by the handler, read on the event loop: the only things a handler may touch.
int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_requested = 0;
std::atomic<bool> g_installed = false;

constexpr int HandledSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onShutdownSignal(int signal)
{
    g_requested = 1;
    if (g_pipe[1] >= 0) {
        const auto byte = static_cast<unsigned char>(signal);
        // A full pipe means a request is already waiting; dropping this one loses nothing.
        [[maybe_unused]] const auto written = ::write(g_pipe[1], &byte, 1);
    }
}

void installHandlers()
{
    struct sigaction action = {};
    action.sa_handler = onShutdownSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : HandledSignals)
        ::sigaction(signal, &action, nullptr);
}

} // namespace

ShutdownSignals::ShutdownSignals(QObject *parent) : QObject(parent)
{
    if (g_pipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0)
        g_pipe[0] = g_pipe[1] = -1;
    if (g_pipe[0] >= 0) {
        m_notifier = new QSocketNotifier(qintptr(g_pipe[0]), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &ShutdownSignals::readSignal);
    }
    installHandlers();
    g_installed = true;
}

// The handlers stay for the rest of the process: a request that arrives while it is
// already ending is answered by that ending, not by killing it half-way through.
ShutdownSignals::~ShutdownSignals() = default;

bool ShutdownSignals::requested() { return g_requested != 0; }

void ShutdownSignals::takeBackFromEngine()
{
    if (g_installed)
        installHandlers();
}

void ShutdownSignals::readSignal()
{
    unsigned char byte = 0;
    while (::read(g_pipe[0], &byte, 1) == 1)
        emit shutdownRequested(int(byte));
}
