/*
 * Identifies regular files by device and inode number, and disposes of the output a failed export
 * left at a path. discardFailedOutput looks at the path without following it: a link stays and
 * only its target is emptied, a plain entry is unlinked, and emptying is the fallback when
 * unlinking fails. Each step first checks that the path still reaches the opened file, so a file
 * put there since is left alone.
 */
#include "hosts/output_files/failed_output.h"

#include "hosts/output_files/started_descriptors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host_support {

namespace {

std::optional<OutputIdentity> regularIdentity(int statResult, const struct stat& status)
{
    if (statResult != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return OutputIdentity{uint64_t(status.st_dev), uint64_t(status.st_ino)};
}

bool same(const std::optional<OutputIdentity>& found, const OutputIdentity& opened)
{
    return found && found->device == opened.device && found->inode == opened.inode;
}

// Empties the movie at the path, the very file that was opened (not one put there since); the
// text of the failure, or "".
std::string empty(const std::string& path, const OutputIdentity& opened)
{
    // The file is checked through this descriptor, not before opening, so the file compared is the
    // one emptied; O_NONBLOCK keeps a FIFO put there meanwhile from blocking the open.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return std::strerror(errno);
    std::string failure;
    if (!same(regularFileOf(descriptor), opened))
        failure = "another file is there now";
    else if (::ftruncate(descriptor, 0) != 0)
        failure = std::strerror(errno);
    ::close(descriptor);
    return failure;
}

} // namespace

std::optional<OutputIdentity> regularFileAt(const std::string& path)
{
    struct stat status {};
    const int result = ::stat(path.c_str(), &status);
    return regularIdentity(result, status);
}

std::optional<OutputIdentity> regularFileOf(int descriptor)
{
    struct stat status {};
    const int result = ::fstat(descriptor, &status);
    return regularIdentity(result, status);
}

DiscardedOutput discardFailedOutput(const std::string& path, const OutputIdentity& opened)
{
    struct stat atPath {};
    const bool isLink = ::lstat(path.c_str(), &atPath) == 0 && S_ISLNK(atPath.st_mode);
    std::string whyKept;
    if (isLink) {
        // stat follows the link, so the export's file must be where the link ends; otherwise the
        // link now leads elsewhere and nothing is touched.
        if (!same(regularFileAt(path), opened))
            return {};
        const std::optional<int> descriptor = descriptorNamedBy(path);
        whyKept = descriptor ? "it is the file " + descriptorWords(*descriptor) + " was sent to, which is the user's"
                             : "it is reached through a link, which is the user's";
    } else {
        // The path is no link here, so lstat's status describes the entry itself, and 0 marks it
        // as read.
        if (!same(regularIdentity(0, atPath), opened))
            return {};
        if (::unlink(path.c_str()) == 0)
            return {DiscardedOutput::kRemoved, {}};
        whyKept = std::strerror(errno);
    }
    const std::string beginning = path + ": the failed export's movie could not be removed (" + whyKept + ")";
    // Reached both for a link's target and for an entry that could not be unlinked.
    const std::string failure = empty(path, opened);
    if (failure.empty())
        return {DiscardedOutput::kEmptied, beginning + ": it was emptied, so that nothing takes it for a movie"};
    return {DiscardedOutput::kKept, beginning + " nor emptied (" + failure + "): what is left there is no whole movie"};
}

} // namespace host_support
