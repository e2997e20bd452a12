#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>

namespace host_support {

// What becomes of the program's files when a signal ends it: an interrupt, a hang-up, a quit, a
// termination, a pipe closed under it, the user signals, a timer's alarm, or the CPU time limit.
// Files the program made for itself are removed on the way out, since nobody else knows they are
// there, and the file of a descriptor given as an output is cut back to its length before the
// command. A signal the program was started ignoring, or one that something else in the process
// handles, is left as it is. A file-size limit is no such signal: the program ignores it, and the
// write fails.

// A file the program made in a folder and removes before it ends, addressed through the folder
// (`folder`, a descriptor the caller keeps open while this lives): the folder may be moved, or its
// path may name another by then.
class RemovedOnSignal {
public:
    RemovedOnSignal(int folder, const std::string& name);
    // The program has dealt with the file (removed it, or renamed it into place).
    ~RemovedOnSignal();
    RemovedOnSignal(const RemovedOnSignal&) = delete;
    RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

private:
    int slot_ = -1;  // none free (more files than foreseen) or the name is too long: not removed
};

// The file of a descriptor given as an output (`descriptor`, kept open by the caller while this
// lives), cut back to `length` should a signal end the program: it then holds what it held, not
// half a movie.
class CutBackOnSignal {
public:
    CutBackOnSignal(int descriptor, off_t length);
    ~CutBackOnSignal();
    CutBackOnSignal(const CutBackOnSignal&) = delete;
    CutBackOnSignal& operator=(const CutBackOnSignal&) = delete;

private:
    int slot_ = -1;
};

// Held while a file the program makes for itself is made and registered with RemovedOnSignal, on
// the thread that makes it: a signal that comes meanwhile waits for the registration, on whichever
// thread it lands, and then removes the file. The signals are handled from the first hold on.
class SignalsHeldWhileMaking {
public:
    SignalsHeldWhileMaking();
    ~SignalsHeldWhileMaking();
    SignalsHeldWhileMaking(const SignalsHeldWhileMaking&) = delete;
    SignalsHeldWhileMaking& operator=(const SignalsHeldWhileMaking&) = delete;

private:
    sigset_t before_;
};

// From now to the program's end, the signals above are held: its outputs are taking their names,
// and from the first rename on, what the command did is its outcome, to be reported with its own
// status, not cut short half-way or taken for a failure. Should a signal already be ending the
// program on another thread, this never returns: the files are that thread's to remove.
void holdEndingSignals();

} // namespace host_support
