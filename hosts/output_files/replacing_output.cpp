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

namespace host_support {

namespace {

// The kernel gives up after as many links in a row.
constexpr int kMostLinksInARow = 40;
// Room for the unique part of a new file's name within the longest name a folder takes (255).
constexpr size_t kLongestNamePart = 200;

bool isStandardOutput(const struct stat& status)
{
    struct stat output {};
    return ::fstat(STDOUT_FILENO, &output) == 0 && output.st_dev == status.st_dev && output.st_ino == status.st_ino;
}

// The permissions the process gives a new file: read from the kernel, for changing the mask to
// learn it would race any thread making a file meanwhile.
mode_t newFileMode()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Umask:", 0) == 0)
            return mode_t(0666) & ~mode_t(std::strtoul(line.c_str() + 6, nullptr, 8));
    return 0644;
}

std::string folderOf(const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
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

ReplacingOutput::ReplacingOutput(const std::string& path) : path_(path), target_(linkTarget(path))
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
    if (exists && isStandardOutput(status)) {
        fd_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
        if (fd_ < 0)
            fail(std::strerror(errno));
        if (S_ISREG(status.st_mode))
            restoredLength_ = status.st_size;
        return;
    }
    if (exists && !S_ISREG(status.st_mode)) {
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
    }
    const std::string name = std::filesystem::path(target_).filename().string();
    std::string temporary = folderOf(target_) + "/." + name.substr(0, kLongestNamePart) + "-XXXXXX";
    fd_ = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd_ < 0)
        fail(std::string("no new file can be made in its folder: ") + std::strerror(errno));
    temporary_ = temporary;
    removedOnSignal_ = std::make_unique<RemovedOnSignal>(temporary_);
    if (::fchmod(fd_, exists ? status.st_mode & 0777 : newFileMode()) != 0)
        fail(std::strerror(errno));
    // The owner stays where the process may keep it (it runs as root, or shares the group);
    // elsewhere the new file is the process's, as a file it makes is.
    if (exists && (status.st_uid != ::geteuid() || status.st_gid != ::getegid()) &&
        ::fchown(fd_, status.st_uid, status.st_gid) != 0 && ::fchown(fd_, uid_t(-1), status.st_gid) != 0) {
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
    if (temporary_.empty() || fd_ < 0)
        return;
    if (::fsync(fd_) != 0)
        fail(std::strerror(errno));
    const int closed = ::close(fd_);
    fd_ = -1;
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
