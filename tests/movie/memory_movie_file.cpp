/*
 * Implements the in-memory movie file: the callbacks built by movieFile and onError capture the
 * same shared MemoryFileState. A test keeps its MemoryMovieFile, hands the callbacks to the code
 * under test, and afterwards reads the counts, bytes and errors through state(). Faults set in the
 * state take effect on the next call. strike decides whether a callback fails or throws, and fail
 * records the error text and chooses the return code.
 */
#include "tests/movie/memory_movie_file.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace movie_test {

namespace {

// Returns true when the callback should answer failure; throws for the throwing faults.
bool strike(Fault fault, const char* text)
{
    // ReturnFailure only tells the caller to fail; the two throwing faults escape through the
    // callback, and ThrowOther throws a type that is not a std::exception.
    switch (fault) {
    case Fault::None: return false;
    case Fault::ReturnFailure: return true;
    case Fault::ThrowStd: throw std::runtime_error(text);
    case Fault::ThrowOther: throw 42;
    }
    return false;
}

// Reports a failed write or seek and answers it, with the state's system reason when it has one.
int fail(MemoryFileState& state, const std::string& text)
{
    // With no errno set, the answer is the plain -1; otherwise the errno comes back negated, so
    // failureErrno 5 gives -5 and the recorded text ends in strerror(5).
    if (state.failureErrno == 0) {
        state.errors.push_back(text);
        return -1;
    }
    state.errors.push_back(text + ": " + std::strerror(state.failureErrno));
    return -state.failureErrno;
}

} // namespace

MemoryMovieFile::MemoryMovieFile() : state_(std::make_shared<MemoryFileState>()) {}

MovieErrorCallback MemoryMovieFile::onError() const
{
    // Copying the shared pointer into the lambda keeps the state alive after the MemoryMovieFile
    // itself is gone.
    auto state = state_;
    return [state](const char* text) { state->errors.emplace_back(text); };
}

MovieFile MemoryMovieFile::movieFile() const
{
    auto state = state_;
    MovieFile file;
    // Opening starts over with an empty file at position 0.
    file.open = [state] {
        state->bytes.clear();
        state->position = 0;
    };
    file.write = [state](const uint8_t* data, int size) -> size_t {
        if (state->closes)
            ++state->callsAfterClose;
        // writes counts every call, failed ones included, so failWritesFrom 2 lets writes 0 and 1
        // through and applies the fault from the third write on.
        const int index = state->writes++;
        if (index >= state->failWritesFrom && strike(state->writeFault, "write fault"))
            return size_t(int64_t(fail(*state, "Could not write to file")));
        const size_t end = size_t(state->position) + size_t(size);
        // With keepBytes false only the position moves, so writes at huge offsets cost no memory.
        if (!state->keepBytes) {
            state->position = int64_t(end);
            return 0;
        }
        // A write that starts past the end, after a seek beyond it, first zero-fills the gap.
        if (state->bytes.size() < end)
            state->bytes.resize(end, 0);
        std::copy(data, data + size, state->bytes.begin() + state->position);
        state->position = int64_t(end);
        return 0;
    };
    file.seek = [state](int64_t offset, int whence) -> int {
        if (state->closes)
            ++state->callsAfterClose;
        ++state->seeks;
        state->seekOrigins.push_back(whence);
        // Origin 0 counts from the start, 1 from the position and 2 from the end; any other origin
        // gives base -1 and is refused below.
        const int64_t base = whence == 0   ? 0
                             : whence == 1 ? state->position
                             : whence == 2 ? int64_t(state->bytes.size())
                                           : -1;
        // The fault is checked before the range, so an injected failure wins even when the seek
        // itself is valid.
        if (strike(state->seekFault, "seek fault"))
            return fail(*state, "Could not seek in file");
        // A target before byte 0 is refused with the plain -1 whatever failureErrno is; a target
        // past the end is allowed.
        if (base < 0 || base + offset < 0) {
            state->errors.emplace_back("Could not seek in file");
            return -1;
        }
        state->position = base + offset;
        return 0;
    };
    file.close = [state]() -> int {
        // onClose runs before the counters change, so it still sees the number of closes from
        // before this one.
        if (state->onClose)
            state->onClose();
        if (state->closes)
            ++state->callsAfterClose;
        ++state->closes;
        // A ReturnFailure fault is ignored here: only the throwing faults change the outcome of
        // close, which otherwise answers closeResult.
        strike(state->closeFault, "close fault");
        return state->closeResult;
    };
    return file;
}

} // namespace movie_test
