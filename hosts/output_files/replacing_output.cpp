#include "hosts/output_files/replacing_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace host_support {

namespace {

// The kernel gives up after as many links in a row.
constexpr int kMostLinksInARow = 40;
// The longest name a folder takes.
constexpr size_t kLongestName = 255;
// What a new file's name adds to the output's: the leading period and "-XXXXXX".
constexpr size_t kNewNameMarks = 8;
// Longer endings are no file type's: they stay in the part of the name that may be shortened.
constexpr size_t kLongestExtension = 16;
// A capability's bit in the kernel's sets (linux/capability.h): the process may act as any file's
// owner, and so replace another user's file in a folder with the sticky bit.
constexpr unsigned kActsForAnyOwner = 3;

bool isStandardOutput(const struct stat& status)
{
    struct stat output {};
    return ::fstat(STDOUT_FILENO, &output) == 0 && output.st_dev == status.st_dev && output.st_ino == status.st_ino;
}

// A field of the kernel's account of this process ("Umask:", "CapEff:"), as given; "" without it.
std::string processStatus(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return line.substr(field.size());
    return {};
}

// The permissions the process gives a new file: read from the kernel, for changing the mask to
// learn it would race any thread making a file meanwhile.
mode_t newFileMode()
{
    const std::string mask = processStatus("Umask:");
    return mask.empty() ? 0644 : mode_t(0666) & ~mode_t(std::strtoul(mask.c_str(), nullptr, 8));
}

bool actsForAnyOwner()
{
    const unsigned long long effective = std::strtoull(processStatus("CapEff:").c_str(), nullptr, 16);
    return (effective >> kActsForAnyOwner) & 1;
}

std::string folderOf(const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// Why the file `replaced` in `folder` could not be replaced by another of this process's; empty
// when it can. A folder with the sticky bit (/tmp) lets only the file's owner, the folder's owner
// or a process that may act for any owner put another file in its place.
std::string whyNotReplaceable(const std::string& folder, const struct stat& replaced)
{
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0)
        return std::strerror(errno);
    const uid_t process = ::geteuid();
    if (!(status.st_mode & S_ISVTX) || replaced.st_uid == process || status.st_uid == process || actsForAnyOwner())
        return {};
    return "it is another user's file, in a folder where only a file's owner may replace it";
}

// At most `bytes` of `text`, cut between characters rather than inside one: the name is handed
// to the plug-ins in UTF-16, which has no form of half a character.
std::string wholeCharacters(const std::string& text, size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// "folder/.NAME-XXXXXX.EXT" beside `target`, the name shortened to fit a folder, and the
// length of the ending kept after the X's.
std::pair<std::string, size_t> newFileTemplate(const std::string& target)
{
    const std::filesystem::path name = std::filesystem::path(target).filename();
    std::string extension = name.extension().string();
    if (extension.size() > kLongestExtension)
        extension.clear();
    const std::string whole = name.string();
    const std::string stem = whole.substr(0, whole.size() - extension.size());
    const std::string shortened = wholeCharacters(stem, kLongestName - kNewNameMarks - extension.size());
    return {folderOf(target) + "/." + shortened + "-XXXXXX" + extension, extension.size()};
}

} // namespace

std::string linkTarget(const std::string& path)
{
    std::filesystem::path current = path;
    for (int hops = 0; hops < kMostLinksInARow; ++hops) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            break;
        std::error_code error;
        const std::filesystem::path to = std::filesystem::read_symlink(current, error);
        if (error)
            break;
        current = to.is_absolute() ? to : current.parent_path() / to;
    }
    return current.string();
}

ReplacingOutput::ReplacingOutput(const std::string& path, Writer writer)
    : path_(path), writer_(writer), target_(linkTarget(path))
{
    try {
        open();
    } catch (...) {
        discard();
        throw;
    }
}

void ReplacingOutput::open()
{
    // What the path names, as the kernel finds it (standard output's name leads to a pipe or a
    // terminal no link can be followed to by its text).
    struct stat status {};
    const bool exists = ::stat(path_.c_str(), &status) == 0;
    if (!exists && errno != ENOENT)
        fail(std::strerror(errno));  // a name too long, a folder that is a file, one not to be searched
    const bool direct = exists && (isStandardOutput(status) || !S_ISREG(status.st_mode));
    if (direct && writer_ == Writer::kByName)
        return;
    if (exists && isStandardOutput(status)) {
        fd_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
        if (fd_ < 0)
            fail(std::strerror(errno));
        if (S_ISREG(status.st_mode))
            restoredLength_ = status.st_size;
        return;
    }
    if (direct) {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0)
            fail(std::strerror(errno));
        return;
    }
    if (exists) {
        const int probe = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (probe < 0)
            fail(std::strerror(errno));
        ::close(probe);
        if (const std::string why = whyNotReplaceable(folderOf(target_), status); !why.empty())
            fail(why);
    }
    makeNewFile(exists ? &status : nullptr);
}

void ReplacingOutput::makeNewFile(const struct stat* replaced)
{
    auto [name, extension] = newFileTemplate(target_);
    fd_ = ::mkostemps(name.data(), int(extension), O_CLOEXEC);
    if (fd_ < 0)
        fail(std::string("no new file can be made in its folder: ") + std::strerror(errno));
    temporary_ = name;
    removedOnSignal_ = std::make_unique<RemovedOnSignal>(temporary_);
    if (::fchmod(fd_, replaced ? replaced->st_mode & 0777 : newFileMode()) != 0)
        fail(std::strerror(errno));
    // The owner stays where the process may keep it (it runs as root, or shares the group);
    // elsewhere the new file is the process's, as a file it makes is.
    if (replaced && (replaced->st_uid != ::geteuid() || replaced->st_gid != ::getegid()) &&
        ::fchown(fd_, replaced->st_uid, replaced->st_gid) != 0 && ::fchown(fd_, uid_t(-1), replaced->st_gid) != 0) {
    }
    // The writer opens the new file by its name, and this process syncs it by its name once written.
    if (writer_ == Writer::kByName) {
        ::close(fd_);
        fd_ = -1;
    }
}

ReplacingOutput::~ReplacingOutput()
{
    if (!committed_)
        discard();
}

void ReplacingOutput::write(const void* bytes, size_t count)
{
    const auto* at = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t put = ::write(fd_, at, count);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            fail(put < 0 ? std::strerror(errno) : "it takes no more bytes");
        at += put;
        count -= size_t(put);
    }
}

void ReplacingOutput::finish()
{
    if (temporary_.empty() || finished_)
        return;
    if (fd_ < 0) {
        fd_ = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
        if (fd_ < 0)
            fail(std::strerror(errno));
    }
    if (::fsync(fd_) != 0)
        fail(std::strerror(errno));
    const int closed = ::close(fd_);
    fd_ = -1;
    finished_ = true;
    if (closed != 0)
        fail(std::strerror(errno));
}

void ReplacingOutput::commit()
{
    finish();
    if (!temporary_.empty() && ::rename(temporary_.c_str(), target_.c_str()) != 0)
        fail(std::strerror(errno));
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    committed_ = true;
    removedOnSignal_.reset();
}

void ReplacingOutput::fail(const std::string& why) const
{
    throw std::runtime_error("cannot write " + path_ + " (" + why + ")");
}

void ReplacingOutput::discard() noexcept
{
    if (fd_ >= 0) {
        // Should the cut fail, the failure that brought the program here is still what it reports.
        if (restoredLength_ && ::ftruncate(fd_, *restoredLength_) != 0) {
        }
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    removedOnSignal_.reset();
}

} // namespace host_support
