#pragma once

#include "hosts/output_files/ending_signals.h"
#include "hosts/output_files/failed_output.h"
#include "hosts/output_files/link_chain.h"
#include "hosts/output_files/started_descriptors.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace host_support {

// A file a command writes whole or not at all, so that a failure cannot harm what its path held.
//
// A regular file, or a name where nothing is yet, is written as a new file beside it (in the
// folder the path's links lead to, under a unique hidden name `.NAME-XXXXXX.EXT` that keeps the
// extension, with the permissions and, where the process may, the owner and group of the file it
// replaces, else those the process and the folder give new files), which takes the path's place
// only at commit(). The file is replaced, not rewritten: another name it has (a hard link) keeps
// what it held; a symbolic link at the path stays, and leads to the new file. The new file is
// reached through its folder, opened once: moved during the command, the folder keeps it, and it
// is removed there on failure.
//
// A descriptor the program was started with (standard output, `3>>log`: started_descriptors.h)
// and a device (/dev/null) cannot be replaced: they are written directly, a descriptor through
// itself, so that it appends where it appends. A descriptor's file this process writes is cut back,
// on failure, to the length it had; so is one a writer writes by name, should a signal end the
// program, and once that writer has succeeded the descriptor stands at the end of what it wrote.
class ReplacingOutput {
public:
    // Who writes the bytes: this process, through write(), or whoever is handed writtenPath() (a
    // plug-in, through its host), which opens it by that name; this process then only syncs the
    // new file and puts it in place.
    enum class Writer { kThisProcess, kByName };

    // Makes the place the bytes go, having checked that the output can be written and that the new
    // file will be let take its place: a regular file the process may not write, or may not
    // replace (another user's, in a folder where only a file's owner may), is not replaced behind
    // its back, and a name too long for the system is refused, as is a descriptor's name the
    // program was not started with or may not write through. Throws std::runtime_error
    // "cannot write PATH (reason)" when it cannot, having touched nothing.
    explicit ReplacingOutput(const std::string& path, Writer writer = Writer::kThisProcess);
    // Without commit(): the new file goes; a descriptor's file this process wrote is cut back.
    ~ReplacingOutput();
    ReplacingOutput(const ReplacingOutput&) = delete;
    ReplacingOutput& operator=(const ReplacingOutput&) = delete;

    // Throws std::runtime_error "cannot write PATH (reason)".
    void write(const void* bytes, size_t count);
    // Brings the bytes to the disk and closes the file: what may still fail (a full disk seen
    // late) fails here, before any output is replaced. Throws as write() does.
    void finish();
    // Puts the new file in the path's place (finishing it first when that has not been done),
    // holding the signals that end the program from then on (holdEndingSignals()). Throws as
    // write() does; the output is then as it was.
    void commit();

    const std::string& path() const { return path_; }
    // Where the bytes go: the new file, or the path itself when the output is written directly.
    const std::string& writtenPath() const { return temporary_.empty() ? path_ : temporary_; }

private:
    friend void commitTogether(const std::vector<ReplacingOutput*>& outputs);

    void open();
    void writeThrough(const StartedDescriptor& started);
    void writeDirectly();
    void makeNewFile(const struct stat* replaced);
    void createHiddenFile(const std::string& folder, const std::string& stem, const std::string& extension);
    void keepOwnerOf(const struct stat& replaced) const;
    // commit(), with the file it replaces kept under the new file's hidden name until dropOld() or
    // putOldBack(); a name where nothing was is left empty again by putOldBack().
    void commitKeepingOld();
    // What the path held back in its place; the failure's text, or "".
    std::string putOldBack() noexcept;
    void dropOld() noexcept;
    [[noreturn]] void fail(const std::string& why) const;
    void discard() noexcept;
    void release() noexcept;

    std::string path_;       // as the user gave it, for messages
    Writer writer_;
    std::string target_;     // the file the new one replaces, links followed
    int folder_ = -1;        // the new file's folder, while there is a new file
    std::string name_;       // the new file's name in it; empty when the output is written directly
    std::string temporary_;  // folder and name, as the writer is handed them
    std::optional<OutputIdentity> made_;  // the new file, as made
    std::unique_ptr<RemovedOnSignal> removedOnSignal_;
    std::unique_ptr<CutBackOnSignal> cutBackOnSignal_;
    int fd_ = -1;  // this process's writes; the new file's, until it is finished
    std::optional<off_t> restoredLength_;  // a descriptor's regular file: its length before
    // What the hidden name holds: the new file, the old one (commitKeepingOld()), or nothing.
    enum class Hidden { kNone, kNewFile, kOldFile } hidden_ = Hidden::kNone;
    bool placedOnNothing_ = false;  // commitKeepingOld() found nothing at the name
    bool finished_ = false;
    bool committed_ = false;
};

// Commits every output or, as far as the system lets it, none: all are finished first, and should
// one of them fail to take its name, those before it are given back the files they replaced (kept
// meanwhile under hidden names). Throws what the failed commit threw, adding what could not be
// given back.
void commitTogether(const std::vector<ReplacingOutput*>& outputs);


} // namespace host_support
