#include "hosts/output_files/removed_on_signal.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace host_support {

namespace {

// Fixed storage: the handler may run at any moment, and reads nothing that could be moving.
struct Slot {
    std::atomic<bool> taken{false};
    std::atomic<bool> live{false};
    char path[PATH_MAX] = {};
};

constexpr int kSlots = 16;
Slot slots[kSlots];

void removeAndEnd(int signal)
{
    // The handler stays in place until the files are gone: a second signal, sent to the whole
    // process (a terminal's interrupt goes to every process of its group, and `timeout` sends one
    // to the program and one to the group), lands on another thread while this one removes them,
    // and would otherwise end the program half-way. It runs this handler again instead, and
    // whichever thread ends the program has seen the files removed.
    for (Slot& slot : slots)
        if (slot.live.load(std::memory_order_acquire))
            ::unlink(slot.path);
    // The signal's own action, which the signal, held until the handler returns, then takes.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);
}

void handleSignalsOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE}) {
            struct sigaction current {};
            if (::sigaction(signal, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) ||
                current.sa_handler != SIG_DFL)
                continue;
            struct sigaction removing {};
            removing.sa_handler = removeAndEnd;
            sigfillset(&removing.sa_mask);
            ::sigaction(signal, &removing, nullptr);
        }
    });
}

} // namespace

RemovedOnSignal::RemovedOnSignal(const std::string& path)
{
    handleSignalsOnce();
    if (path.size() >= PATH_MAX)
        return;
    for (int i = 0; i < kSlots; ++i) {
        if (slots[i].taken.exchange(true, std::memory_order_acq_rel))
            continue;
        std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
        slots[i].live.store(true, std::memory_order_release);
        slot_ = i;
        return;
    }
}

RemovedOnSignal::~RemovedOnSignal()
{
    if (slot_ < 0)
        return;
    slots[slot_].live.store(false, std::memory_order_release);
    slots[slot_].taken.store(false, std::memory_order_release);
}

} // namespace host_support
