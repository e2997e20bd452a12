#include "hosts/output_files/ending_signals.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace host_support {

namespace {

constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGPIPE, SIGUSR1,
                                  SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};

// Fixed storage: the handler may run at any moment, and reads nothing that could be moving.
struct Removal {
    int folder = -1;
    char name[NAME_MAX + 1] = {};
};
struct CutBack {
    int descriptor = -1;
    off_t length = 0;
};

template <typename Action>
struct Slot {
    std::atomic<bool> taken{false};
    std::atomic<bool> live{false};
    Action action;
};

constexpr int kSlots = 16;
Slot<Removal> removals[kSlots];
Slot<CutBack> cutBacks[kSlots];

// Whether the program is still at work, a signal is ending it, or its outputs are taking their
// names and it ends as its work did. Each moves on once, so that the handler and the command agree
// on which of the two decides the outcome.
enum Stage { kWorking, kEnding, kHeld };
std::atomic<int> stage{kWorking};

// Files being made and not yet registered for removal; the handler waits for them.
std::atomic<int> making{0};

template <typename Action>
int takeSlot(Slot<Action> (&slots)[kSlots], const Action& action)
{
    for (int i = 0; i < kSlots; ++i) {
        if (slots[i].taken.exchange(true, std::memory_order_acq_rel))
            continue;
        slots[i].action = action;
        slots[i].live.store(true, std::memory_order_release);
        return i;
    }
    return -1;
}

template <typename Action>
void giveBack(Slot<Action> (&slots)[kSlots], int slot)
{
    if (slot < 0)
        return;
    slots[slot].live.store(false, std::memory_order_release);
    slots[slot].taken.store(false, std::memory_order_release);
}

// Stops the program's other threads where they are, in freeze(), once each has finished the call
// it was making: a plug-in may still be writing standard output's file, and a write that lands
// after the file is cut back would leave it long again. A thread that never takes the signal (it
// holds it back, or waits on a device) is waited for a second at most.
std::atomic<int> frozen{0};
const int kFreeze = SIGRTMIN + 3;
std::atomic<bool> freezing{false};  // the signal is this handler's

void freeze(int)
{
    frozen.fetch_add(1);
    for (;;)
        ::pause();
}

// Each thread's number in a block of /proc/self/task's entries.
template <typename EachThread>
void forEachThreadIn(const char* entries, long bytes, EachThread eachThread)
{
    struct Entry {
        uint64_t inode;
        int64_t offset;
        unsigned short length;
        unsigned char type;
        char name[1];
    };
    for (long at = 0; at < bytes;) {
        const auto* entry = reinterpret_cast<const Entry*>(entries + at);
        at += entry->length;
        pid_t thread = 0;
        for (const char* digit = entry->name; *digit >= '0' && *digit <= '9'; ++digit)
            thread = thread * 10 + (*digit - '0');
        if (thread > 0)
            eachThread(thread);
    }
}

// Waits, a second at most, for the files being made to be registered for removal.
void waitForFilesBeingMade()
{
    const struct timespec millisecond {0, 1000000};
    for (int waited = 0; waited < 1000 && making.load() > 0; ++waited)
        ::nanosleep(&millisecond, nullptr);
}

void stopOtherThreads()
{
    const int tasks = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (tasks < 0)
        return;
    int stopped = 0;
    alignas(8) char entries[4096];
    for (long bytes; (bytes = ::syscall(SYS_getdents64, tasks, entries, sizeof entries)) > 0;)
        forEachThreadIn(entries, bytes, [&](pid_t thread) {
            if (thread != ::gettid() && ::tgkill(::getpid(), thread, kFreeze) == 0)
                ++stopped;
        });
    ::close(tasks);
    const struct timespec millisecond {0, 1000000};
    for (int waited = 0; waited < 1000 && frozen.load() < stopped; ++waited)
        ::nanosleep(&millisecond, nullptr);
}

void endProgram(int signal)
{
    int expected = kWorking;
    if (!stage.compare_exchange_strong(expected, kEnding)) {
        if (expected == kHeld)
            return;
        // Another thread is ending the program (a terminal's interrupt goes to every process of its
        // group, and `timeout` sends one signal to the program and one to the group): this one
        // waits for it, rather than end the program before the files are dealt with.
        freeze(signal);
    }
    waitForFilesBeingMade();
    for (const Slot<Removal>& slot : removals)
        if (slot.live.load(std::memory_order_acquire))
            ::unlinkat(slot.action.folder, slot.action.name, 0);
    bool cutting = false;
    for (const Slot<CutBack>& slot : cutBacks)
        cutting = cutting || slot.live.load(std::memory_order_acquire);
    if (cutting && freezing.load())
        stopOtherThreads();
    for (const Slot<CutBack>& slot : cutBacks)
        if (slot.live.load(std::memory_order_acquire) && ::ftruncate(slot.action.descriptor, slot.action.length) != 0) {
        }
    // The signal's own action, which the signal, held until the handler returns, then takes.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);
}

// Handles `signal` with `handler`, unless the program was started ignoring it or something else in
// the process handles it; whether it does.
bool handleUnlessTaken(int signal, void (*handler)(int))
{
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL)
        return false;
    struct sigaction handling {};
    handling.sa_handler = handler;
    // A held signal returns to what it interrupted, which goes on as if nothing came.
    handling.sa_flags = SA_RESTART;
    sigfillset(&handling.sa_mask);
    return ::sigaction(signal, &handling, nullptr) == 0;
}

void handleSignalsOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        freezing = handleUnlessTaken(kFreeze, freeze);
        for (const int signal : kEndingSignals)
            handleUnlessTaken(signal, endProgram);
    });
}

sigset_t endingSignals()
{
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : kEndingSignals)
        sigaddset(&ending, signal);
    return ending;
}

} // namespace

RemovedOnSignal::RemovedOnSignal(int folder, const std::string& name)
{
    handleSignalsOnce();
    Removal removal;
    if (name.size() >= sizeof removal.name)
        return;
    removal.folder = folder;
    std::memcpy(removal.name, name.c_str(), name.size() + 1);
    slot_ = takeSlot(removals, removal);
}

RemovedOnSignal::~RemovedOnSignal()
{
    giveBack(removals, slot_);
}

CutBackOnSignal::CutBackOnSignal(int descriptor, off_t length)
{
    handleSignalsOnce();
    slot_ = takeSlot(cutBacks, CutBack{descriptor, length});
}

CutBackOnSignal::~CutBackOnSignal()
{
    giveBack(cutBacks, slot_);
}

SignalsHeldWhileMaking::SignalsHeldWhileMaking()
{
    handleSignalsOnce();
    const sigset_t ending = endingSignals();
    ::pthread_sigmask(SIG_BLOCK, &ending, &before_);
    // Either the handler, already ending the program, is seen here and the file is not made, or
    // the handler sees this file being made and waits for it.
    making.fetch_add(1);
    if (stage.load() == kEnding) {
        making.fetch_sub(1);
        for (;;)
            ::pause();
    }
}

SignalsHeldWhileMaking::~SignalsHeldWhileMaking()
{
    making.fetch_sub(1);
    ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

void holdEndingSignals()
{
    handleSignalsOnce();
    // This thread's calls (a rename, a sync) go on untouched; on other threads the handler returns.
    const sigset_t ending = endingSignals();
    ::pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    int expected = kWorking;
    if (stage.compare_exchange_strong(expected, kHeld) || expected == kHeld)
        return;
    for (;;)
        ::pause();
}

} // namespace host_support
