#pragma once

#include <string>

namespace host_support {

// A file the program made for itself and removes before it ends: should a signal end the program
// first (an interrupt, a hang-up, a termination, a pipe closed under it), the file is removed on
// the way out, since nobody else knows it is there. A signal the program was started ignoring, or
// one that something else in the process handles, is left as it is.
class RemovedOnSignal {
public:
    explicit RemovedOnSignal(const std::string& path);
    // The program has dealt with the file (removed it, or renamed it into place).
    ~RemovedOnSignal();
    RemovedOnSignal(const RemovedOnSignal&) = delete;
    RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

private:
    int slot_ = -1;  // none free (more files than foreseen) or the name is too long: not removed
};

} // namespace host_support
