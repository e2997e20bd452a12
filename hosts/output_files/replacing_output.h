#pragma once

#include "hosts/output_files/removed_on_signal.h"

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace host_support {

// A file a command writes whole or not at all, so that a failure cannot harm what its path held.
//
// A regular file, or a name where nothing is yet, is written as a new file beside it (in the
// folder the path's links lead to, under a unique hidden name, with the permissions the output
// would have had: an existing file's, else those the process gives new files), which takes the
// path's place only at commit(). The file is replaced, not rewritten: another name it has (a hard
// link) keeps what it held; a symbolic link at the path stays, and leads to the new file.
//
// The program's standard output and a device (/dev/null) cannot be replaced: they are written
// directly. Standard output sent to a file is cut back, on failure, to the length it had.
class ReplacingOutput {
public:
    // Makes the place the bytes go, having checked the output can be written (a regular file the
    // process may not write is not replaced behind its back). Throws std::runtime_error
    // "cannot write PATH ..." with the reason when it cannot, having touched nothing.
    explicit ReplacingOutput(const std::string& path);
    // Without commit(): the new file goes; standard output sent to a file is cut back.
    ~ReplacingOutput();
    ReplacingOutput(const ReplacingOutput&) = delete;
    ReplacingOutput& operator=(const ReplacingOutput&) = delete;

    // Throws std::runtime_error "cannot write PATH (reason)".
    void write(const void* bytes, size_t count);
    // Brings the bytes to the disk and closes the file: what may still fail (a full disk seen
    // late) fails here, before any output is replaced. Throws as write() does.
    void finish();
    // Puts the new file in the path's place (finishing it first when that has not been done).
    // Throws as write() does; the output is then as it was.
    void commit();

    const std::string& path() const { return path_; }

private:
    void open();
    [[noreturn]] void fail(const std::string& why) const;
    void discard() noexcept;

    std::string path_;       // as the user gave it, for messages
    std::string target_;     // the file the new one replaces, links followed
    std::string temporary_;  // the new file; empty when the output is written directly
    std::unique_ptr<RemovedOnSignal> removedOnSignal_;
    int fd_ = -1;
    std::optional<off_t> restoredLength_;  // standard output sent to a file: its length before
    bool committed_ = false;
};

// The file a path leads to: its symbolic links followed to where they end, that place's name even
// when nothing is there yet (a link to a file still to be made). The path itself when it is no link.
std::string linkTarget(const std::string& path);

} // namespace host_support
