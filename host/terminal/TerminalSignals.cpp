#include "host/terminal/TerminalSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <future>
#include <thread>
#include <utility>

#include "base/RunControl.h"
#include "driver/LongSimulations.h"
#include "host/terminal/TerminalHost.h"

namespace {

// The handler only decides and hands an ending over to a thread of its own:
// flushing streams is not safe inside a handler, and blocking the signals
// instead would leave them blocked in every program that system runs.
int wakeup[2] = {-1, -1};
TerminalHost* flushedHost = nullptr;

void onSignal(int signal)
{
    int saved = errno;
    if (signal == SIGINT && InSimulation() && StopRequests() == 0) {
        RequestStop();
    } else {
        char c = static_cast<char>(signal);
        ssize_t ignored = write(wakeup[1], &c, 1);
        (void)ignored;
    }
    errno = saved;
}

[[noreturn]] void endRun(int signal)
{
    EndSimulationWorkers();
    if (flushedHost) flushedHost->FlushFromAnyThread();
    // Standard output, standard error and every file the script has open.
    fflush(nullptr);
    if (signal == SIGTERM) {
        ::signal(SIGTERM, SIG_DFL);
        raise(SIGTERM);
    }
    _exit(130);
}

void watch(std::promise<void> started)
{
    started.set_value();
    for (;;) {
        char c;
        ssize_t n = read(wakeup[0], &c, 1);
        if (n == 1) endRun(static_cast<unsigned char>(c));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
    }
}

}  // namespace

void InstallTerminalSignals(TerminalHost& host)
{
    flushedHost = &host;
    if (pipe2(wakeup, O_CLOEXEC) != 0) return;
    // The watcher is running before the run goes on: a simulation's workers
    // are forked from this process, and a child forked while the new thread
    // was still setting itself up (inside the allocator, under the
    // sanitizers) would inherit a held lock and wait on it for ever.
    std::promise<void> started;
    std::future<void> running = started.get_future();
    std::thread(watch, std::move(started)).detach();
    running.wait();
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}
