/*
 * Tells what each path of the command names, through stat of the path or fstat of a started
 * descriptor, and turns an unfit kind into a CommandRefused with words for the user. The refusals
 * guard the inputs (requireRegularFile, requireReadableFile) and the movie
 * (refuseUnseekableOutput, refuseMovieNotBeginningItsFile), while FileState, isStandardOutput and
 * regularFileSize give the identity and size that callers compare. A path where stat finds nothing
 * passes requireRegularFile and refuseUnseekableOutput and is left to whoever opens it.
 */
#include "file_kinds.h"

#include "command_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

// stat follows symbolic links, so the kind is that of the file a link leads to; on failure nothing
// touches errno after stat, which whatTheInputHoldsNow relies on for its message.
std::optional<struct stat> statusOf(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return status;
}

// The kind of file, in words for messages.
std::string kindOfMode(mode_t mode)
{
    // Only the S_IFMT bits of the mode are compared, so permission bits never change the words; a
    // type not in the table falls to the last words.
    static constexpr struct {
        mode_t type;
        const char* words;
    } kKinds[] = {
        {S_IFREG, "a regular file"}, {S_IFDIR, "a folder"},           {S_IFIFO, "a pipe"},
        {S_IFSOCK, "a socket"},      {S_IFCHR, "a character device"}, {S_IFBLK, "a block device"},
    };
    for (const auto& kind : kKinds)
        if ((mode & S_IFMT) == kind.type)
            return kind.words;
    return "not a regular file";
}

} // namespace

void requireRegularFile(const std::string& path, const std::string& what)
{
    const std::optional<struct stat> status = statusOf(path);
    // Only something found and not regular is refused; a missing path goes through.
    if (status && !S_ISREG(status->st_mode))
        throw CommandRefused(path + " is " + kindOfMode(status->st_mode) + ", not a regular file: " + what +
                             " must be one");
}

void requireReadableFile(const std::string& path, const std::string& what)
{
    if (path.empty())
        return;
    // The kind is checked before the open, so the open never meets a pipe.
    requireRegularFile(path, what);
    // Never blocks: a pipe is refused as no regular file, and opening one to read would wait.
    const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0)
        throw CommandRefused("cannot read " + path + " (" + what + "): " + std::strerror(errno));
    ::close(file);
}

std::string whatTheInputHoldsNow(const std::string& path, uint64_t unitBytes, const std::string& units)
{
    const std::optional<struct stat> status = statusOf(path);
    if (!status)
        return std::strerror(errno);
    // The division drops a partial unit: with unitBytes 4 and a file of 10 bytes the words are "it
    // holds 2 UNITS now"; unitBytes must not be zero.
    return "it holds " + std::to_string(uint64_t(status->st_size) / unitBytes) + " " + units +
           " now (it was cut short during the export)";
}

void refuseUnseekableOutput(const std::string& path)
{
    const std::optional<struct stat> status = statusOf(path);
    // Devices and regular files pass here, and a missing path is left for the writer to make.
    if (status && (S_ISFIFO(status->st_mode) || S_ISSOCK(status->st_mode)))
        throw CommandRefused(path + " is " + kindOfMode(status->st_mode) +
                             ": a movie is written with seeks, which it does not take");
}

std::optional<host_support::StartedDescriptor> outputDescriptor(const std::string& path)
{
    try {
        // A runtime_error becomes a CommandRefused, so the caller treats a bad output path as a
        // refusal before anything is written.
        return host_support::startedDescriptorFor(path);
    } catch (const std::runtime_error& error) {
        throw CommandRefused(error.what());
    }
}

void refuseMovieNotBeginningItsFile(const std::string& path)
{
    const std::optional<host_support::StartedDescriptor> descriptor = outputDescriptor(path);
    // There is nothing to keep when the path is no started descriptor or its file is not regular.
    if (!descriptor || descriptor->type != S_IFREG)
        return;
    const std::string is = path + " is " + host_support::descriptorWords(descriptor->number);
    struct stat messages {};
    // Device and inode are compared, so standard error going to the same file through another
    // descriptor is caught; the extra clause is only added when the movie's descriptor is not
    // standard error itself.
    if (::fstat(STDERR_FILENO, &messages) == 0 && messages.st_dev == descriptor->device &&
        messages.st_ino == descriptor->inode)
        throw CommandRefused(is + (descriptor->number == STDERR_FILENO ? "" : ", sent where standard error is") +
                             ": the program's messages would be written into the movie");
    const int flags = ::fcntl(descriptor->number, F_GETFL);
    // When fcntl fails it answers -1, and the append check is skipped.
    if (flags >= 0 && (flags & O_APPEND))
        throw CommandRefused(is + ", sent to a file for appending (>>): a movie cannot follow what the file holds, "
                                  "and its writer would empty it first");
    // lseek answers the descriptor's offset, -1 on failure; after "echo header" the offset is 7
    // and the message names byte 7, while an offset of 0 passes.
    if (const off_t at = ::lseek(descriptor->number, 0, SEEK_CUR); at > 0)
        throw CommandRefused(is + ", sent to a file already written up to byte " + std::to_string(at) +
                             ": a movie must begin its file, and its writer would empty what comes before it");
}

bool FileState::operator==(const FileState& other) const
{
    // The modification time is compared to the nanosecond, so a rewrite in place that keeps the
    // size is still seen when the clock moved.
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

std::optional<FileState> fileStateOf(const std::string& path)
{
    const std::optional<struct stat> status = statusOf(path);
    if (!status)
        return std::nullopt;
    return FileState{status->st_dev, status->st_ino, status->st_size, status->st_mtim};
}

bool isStandardOutput(const std::string& path)
{
    struct stat output {};
    const std::optional<struct stat> status = statusOf(path);
    // Identity by device and inode makes /dev/stdout and the file's own name both match; a failing
    // fstat answers false.
    return status && ::fstat(STDOUT_FILENO, &output) == 0 && output.st_dev == status->st_dev &&
           output.st_ino == status->st_ino;
}

std::optional<uint64_t> regularFileSize(const std::string& path)
{
    const std::optional<struct stat> status = statusOf(path);
    if (!status || !S_ISREG(status->st_mode))
        return std::nullopt;
    return uint64_t(status->st_size);
}
