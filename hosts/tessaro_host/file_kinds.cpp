#include "file_kinds.h"

#include "command_line.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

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
    if (status && !S_ISREG(status->st_mode))
        throw CommandRefused(path + " is " + kindOfMode(status->st_mode) + ", not a regular file: " + what +
                             " must be one");
}

void refuseUnseekableOutput(const std::string& path)
{
    const std::optional<struct stat> status = statusOf(path);
    if (status && (S_ISFIFO(status->st_mode) || S_ISSOCK(status->st_mode)))
        throw CommandRefused(path + " is " + kindOfMode(status->st_mode) +
                             ": a movie is written with seeks, which it does not take");
}

bool isStandardOutput(const std::string& path)
{
    struct stat output {};
    const std::optional<struct stat> status = statusOf(path);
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
