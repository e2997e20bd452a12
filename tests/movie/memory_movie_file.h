#pragma once

#include "movie/movie_file.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace movie_test {

// How a callback of the in-memory file misbehaves.
enum class Fault { None, ReturnFailure, ThrowStd, ThrowOther };

// A movie file held in memory that records how it is used and can be told to fail. Seeking past
// the end is allowed; a write there fills the gap with zeros, as a real file does.
struct MemoryFileState {
    std::vector<uint8_t> bytes;
    int64_t position = 0;
    bool keepBytes = true;  // false: only the positions are followed, for huge sparse files

    int writes = 0;
    int seeks = 0;
    std::vector<int> seekOrigins;
    int closes = 0;
    int callsAfterClose = 0;
    std::vector<std::string> errors;  // every text given to the error callback

    Fault writeFault = Fault::None;
    int failWritesFrom = 0;  // index of the first write that the fault hits
    Fault seekFault = Fault::None;
    // The system's reason (an errno value) that a write or seek failing with ReturnFailure gives,
    // as a file over the system does: answered negated, and named after the report's text. 0 for
    // none: the plain -1.
    int failureErrno = 0;
    int closeResult = 0;
    Fault closeFault = Fault::None;
    std::function<void()> onClose;  // runs first in every close, on the closing thread

    std::string contents() const { return std::string(bytes.begin(), bytes.end()); }
};

class MemoryMovieFile {
public:
    MemoryMovieFile();

    // Callbacks that obey the movie-file contract; they keep the state alive.
    MovieFile movieFile() const;
    // Collects each text into the state's errors.
    MovieErrorCallback onError() const;

    MemoryFileState& state() { return *state_; }
    MemoryFileState* operator->() { return state_.get(); }

private:
    std::shared_ptr<MemoryFileState> state_;
};

} // namespace movie_test
