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
    for (Slot& slot : slots)
        if (slot.live.load(std::memory_order_acquire))
            ::unlink(slot.path);
    // The handler was reset as it ran, and the signal is held until it returns: it then ends the
    // program as it would have.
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
            removing.sa_flags = SA_RESETHAND;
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
