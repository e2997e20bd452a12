/*
 * Records the descriptors the process holds at start (read from /proc/self/fd, each with its
 * device, inode, file type and whether it writes or appends) in one process-wide list, and later
 * decides whether an output path means one of them. noteStartedDescriptors fills the list and must
 * run before the program opens files of its own. startedDescriptorFor then matches a path in one
 * of two ways. It matches by number when a link along the path passes through this process's own
 * descriptor folder, or else by the device and inode of the file the path names, standard output
 * first. A noted descriptor counts only while the same number still refers to the same device and
 * inode.
 */
#include "hosts/output_files/started_descriptors.h"

#include "hosts/output_files/link_chain.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace host_support {

namespace {

// A noted descriptor together with whether its access mode, O_WRONLY or O_RDWR, allowed writing.
struct Noted {
    StartedDescriptor descriptor;
    bool writable = false;
};

std::vector<Noted>& noted()
{
    // Shared by every call in the process; noteStartedDescriptors clears and refills it, and
    // everything else only reads it.
    static std::vector<Noted> descriptors;
    return descriptors;
}

// Empty when fcntl or fstat fails, as for a number that is no longer open; the type keeps only the
// S_IFMT bits of st_mode.
std::optional<Noted> describe(int number)
{
    const int flags = ::fcntl(number, F_GETFL);
    struct stat status {};
    if (flags < 0 || ::fstat(number, &status) != 0)
        return std::nullopt;
    const int access = flags & O_ACCMODE;
    return Noted{{number, (flags & O_APPEND) != 0, status.st_dev, status.st_ino, mode_t(status.st_mode & S_IFMT)},
                 access == O_WRONLY || access == O_RDWR};
}

// The noted descriptor `number`, while it is still open on the file it was open on at the start.
const Noted* stillOpen(int number)
{
    // The first entry with the number decides: if the number has since been closed or reopened on
    // another device or inode, the answer is null rather than a stale entry.
    for (const Noted& entry : noted()) {
        if (entry.descriptor.number != number)
            continue;
        const std::optional<Noted> now = describe(number);
        const bool same = now && now->descriptor.device == entry.descriptor.device &&
                          now->descriptor.inode == entry.descriptor.inode;
        return same ? &entry : nullptr;
    }
    return nullptr;
}

bool allDigits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Whether `folder`, links followed, is this process's (or one of its threads') descriptor folder:
// /proc/PID/fd or /proc/PID/task/TID/fd.
bool isOwnDescriptorFolder(const std::filesystem::path& folder)
{
    // realpath resolves every link, so a folder reached as /proc/self/fd ends up as /proc/PID/fd;
    // an empty folder, from a bare name with no parent, stands for the current directory.
    char resolved[PATH_MAX];
    if (!::realpath(folder.empty() ? "." : folder.c_str(), resolved))
        return false;
    const std::string own = "/proc/" + std::to_string(::getpid()) + "/";
    const std::string path = resolved;
    if (!path.starts_with(own) || !path.ends_with("/fd"))
        return false;
    // Takes what lies between "/proc/PID/" and the trailing "fd": for "/proc/42/task/43/fd" (19
    // characters, own prefix 9) it is substr(9, 8) = "task/43/", and for "/proc/42/fd" it is
    // empty.
    const std::string middle = path.substr(own.size(), path.size() - own.size() - 2);
    if (middle.empty())
        return true;
    // "task/TID/"
    return middle.starts_with("task/") && middle.ends_with("/") && allDigits(middle.substr(5, middle.size() - 6));
}

[[noreturn]] void refuse(const std::string& path, const std::string& why)
{
    throw std::runtime_error("cannot write " + path + " (" + why + ")");
}

} // namespace

void noteStartedDescriptors()
{
    std::vector<Noted>& descriptors = noted();
    descriptors.clear();
    DIR* const folder = ::opendir("/proc/self/fd");
    if (!folder)
        return;
    std::vector<int> numbers;
    // The descriptor opendir itself holds is skipped, since it closes again below and is not the
    // user's.
    while (const dirent* entry = ::readdir(folder))
        if (allDigits(entry->d_name) && std::atoi(entry->d_name) != ::dirfd(folder))
            numbers.push_back(std::atoi(entry->d_name));
    ::closedir(folder);
    // Numbers are described only after the folder is closed; any that fail to describe are left
    // out.
    for (const int number : numbers)
        if (const std::optional<Noted> entry = describe(number))
            descriptors.push_back(*entry);
}

std::optional<int> descriptorNamedBy(const std::string& path)
{
    // A descriptor's entry is a link too, to its file: it is recognised by its folder first.
    for (const std::filesystem::path& name : linkChain(path)) {
        const std::string number = name.filename().string();
        // At most nine digits, so std::stoi cannot overflow an int; the number counts only when
        // its parent resolves to this process's descriptor folder.
        if (allDigits(number) && number.size() < 10 && isOwnDescriptorFolder(name.parent_path()))
            return std::stoi(number);
    }
    return std::nullopt;
}

std::optional<StartedDescriptor> startedDescriptorFor(const std::string& path)
{
    // A path that names a descriptor by number must name one noted at start, still on the same
    // file and writable; otherwise it throws instead of falling back to the file, so a number the
    // program opened later is refused.
    if (const std::optional<int> number = descriptorNamedBy(path)) {
        const Noted* entry = stillOpen(*number);
        if (!entry)
            refuse(path, "it names " + descriptorWords(*number) + ", which the command was not started with");
        if (!entry->writable)
            refuse(path, "it names " + descriptorWords(*number) + ", which is not open for writing");
        return entry->descriptor;
    }
    struct stat status {};
    // A path naming nothing that exists matches no descriptor.
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    // Standard output first: the file a report is not to be printed over.
    std::vector<const Noted*> candidates;
    // Standard output is moved to the front; the other entries keep their noted order.
    for (const Noted& entry : noted())
        if (entry.descriptor.number == STDOUT_FILENO)
            candidates.insert(candidates.begin(), &entry);
        else
            candidates.push_back(&entry);
    // A candidate must be writable, be on the same device and inode as the path, and still hold
    // that file now.
    for (const Noted* entry : candidates)
        if (entry->writable && entry->descriptor.device == status.st_dev && entry->descriptor.inode == status.st_ino &&
            stillOpen(entry->descriptor.number))
            return entry->descriptor;
    return std::nullopt;
}

std::string descriptorWords(int number)
{
    // Wording for messages; standard input appears when a path names descriptor 0, which refuse
    // then reports.
    switch (number) {
    case STDIN_FILENO: return "standard input";
    case STDOUT_FILENO: return "standard output";
    case STDERR_FILENO: return "standard error";
    default: return "descriptor " + std::to_string(number);
    }
}

} // namespace host_support
