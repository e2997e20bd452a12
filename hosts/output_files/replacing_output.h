#pragma once

#include "hosts/output_files/removed_on_signal.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace host_support {

// A file a command writes whole or not at all, so that a failure cannot harm what its path held.
//
// A regular file, or a name where nothing is yet, is written as a new file beside it (in the
// folder the path's links lead to, under a unique hidden name `.NAME-XXXXXX.EXT` that keeps the
// extension, with the permissions and, where the process may, the owner the output would have had:
// an existing file's, else those the process gives new files), which takes the path's place only
// at commit(). The file is replaced, not rewritten: another name it has (a hard link) keeps what it
// held; a symbolic link at the path stays, and leads to the new file.
//
// The program's standard output and a device (/dev/null) cannot be replaced: they are written
// directly. Standard output this process writes to a file is cut back, on failure, to the length
// it had.
class ReplacingOutput {
public:
    // Who writes the bytes: this process, through write(), or whoever is handed writtenPath() (a
    // plug-in, through its host), which opens it by that name; this process then only syncs the
    // new file and puts it in place, and opens nothing of an output written directly.
    enum class Writer { kThisProcess, kByName };

    // Makes the place the bytes go, having checked that the output can be written and that the new
    // file will be let take its place: a regular file the process may not write, or may not
    // replace (another user's, in a folder where only a file's owner may), is not replaced behind
    // its back, and a name too long for the system is refused. Throws std::runtime_error
    // "cannot write PATH (reason)" when it cannot, having touched nothing.
    explicit ReplacingOutput(const std::string& path, Writer writer = Writer::kThisProcess);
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
    // Where the bytes go: the new file, or the path itself when the output is written directly.
    const std::string& writtenPath() const { return temporary_.empty() ? path_ : temporary_; }

private:
    void open();
    void makeNewFile(const struct stat* replaced);
    [[noreturn]] void fail(const std::string& why) const;
    void discard() noexcept;

    std::string path_;       // as the user gave it, for messages
    Writer writer_;
    std::string target_;     // the file the new one replaces, links followed
    std::string temporary_;  // the new file; empty when the output is written directly
    std::unique_ptr<RemovedOnSignal> removedOnSignal_;
    int fd_ = -1;  // this process's writes; the new file's, until it is finished
    std::optional<off_t> restoredLength_;  // standard output sent to a file: its length before
    bool finished_ = false;
    bool committed_ = false;
};

// The file a path leads to: its symbolic links followed to where they end, that place's name even
// when nothing is there yet (a link to a file still to be made). The path itself when it is no link.
std::string linkTarget(const std::string& path);

} // namespace host_support
