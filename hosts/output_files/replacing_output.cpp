#include "hosts/output_files/replacing_output.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <utility>

namespace host_support {

namespace {

// The longest name a folder takes.
constexpr size_t kLongestName = 255;
// What a new file's name adds to the output's: the leading period and "-XXXXXX".
constexpr size_t kNewNameMarks = 8;
// Longer endings are no file type's: they stay in the part of the name that may be shortened.
constexpr size_t kLongestExtension = 16;
// The letters of chance in a new file's name, and how many names are tried before giving up.
constexpr size_t kChanceLetters = 6;
constexpr int kNameAttempts = 100;
// A capability's bit in the kernel's sets (linux/capability.h): the process may act as any file's
// owner, and so replace another user's file in a folder with the sticky bit.
constexpr unsigned kActsForAnyOwner = 3;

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

// The new file's name beside `target`: ".NAME-" and letters of chance, then the extension kept, the
// name shortened to fit a folder.
struct NewFileName {
    std::string folder;
    std::string stem;       // ".NAME-"
    std::string extension;  // ".EXT", or ""
};

NewFileName newFileName(const std::string& target)
{
    const std::filesystem::path name = std::filesystem::path(target).filename();
    std::string extension = name.extension().string();
    if (extension.size() > kLongestExtension)
        extension.clear();
    const std::string whole = name.string();
    const std::string stem = whole.substr(0, whole.size() - extension.size());
    const std::string shortened = wholeCharacters(stem, kLongestName - kNewNameMarks - extension.size());
    return {folderOf(target), "." + shortened + "-", extension};
}

// Six letters or digits, as mkstemp's; nothing has to be secret, only unlikely to be taken.
std::string lettersOfChance()
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 chance{std::random_device{}()};
    std::string letters(kChanceLetters, ' ');
    for (char& letter : letters)
        letter = kLetters[chance() % (sizeof kLetters - 1)];
    return letters;
}

} // namespace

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
    // An empty name names no file (not the folder the program runs in).
    if (path_.empty())
        fail(std::strerror(ENOENT));
    // The user's open file: written through its descriptor, never replaced.
    if (const std::optional<StartedDescriptor> started = startedDescriptorFor(path_)) {
        writeThrough(*started);
        return;
    }
    // What the path names, as the kernel finds it.
    struct stat status {};
    const bool exists = ::stat(path_.c_str(), &status) == 0;
    if (!exists && errno != ENOENT)
        fail(std::strerror(errno));  // a name too long, a folder that is a file, one not to be searched
    if (exists && !S_ISREG(status.st_mode)) {
        writeDirectly();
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

void ReplacingOutput::writeThrough(const StartedDescriptor& started)
{
    fd_ = ::fcntl(started.number, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0)
        fail(std::strerror(errno));
    struct stat status {};
    if (::fstat(fd_, &status) != 0)
        fail(std::strerror(errno));
    if (S_ISREG(status.st_mode)) {
        restoredLength_ = status.st_size;
        cutBackOnSignal_ = std::make_unique<CutBackOnSignal>(fd_, status.st_size);
    }
}

void ReplacingOutput::writeDirectly()
{
    // A writer by name opens the device itself.
    if (writer_ == Writer::kByName)
        return;
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0)
        fail(std::strerror(errno));
}

void ReplacingOutput::makeNewFile(const struct stat* replaced)
{
    const NewFileName name = newFileName(target_);
    createHiddenFile(name.folder, name.stem, name.extension);
    if (replaced)
        keepOwnerOf(*replaced);
    // After the owner: a change of owner may clear what a mode would have set.
    if (::fchmod(fd_, replaced ? replaced->st_mode & 0777 : newFileMode()) != 0)
        fail(std::strerror(errno));
    made_ = regularFileOf(fd_);
    // The writer opens the new file by its name, and this process syncs it through its folder once written.
    if (writer_ == Writer::kByName) {
        ::close(fd_);
        fd_ = -1;
    }
}

void ReplacingOutput::createHiddenFile(const std::string& folder, const std::string& stem, const std::string& extension)
{
    const std::string cannot = "no new file can be made in its folder: ";
    folder_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0)
        fail(cannot + std::strerror(errno));
    // A signal that ends the program comes once the file is registered for removal, not between.
    const SignalsHeldWhileMaking held;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = stem + lettersOfChance() + extension;
        // The writer is handed the whole path, which the system must take.
        if (folder.size() + 1 + name.size() >= PATH_MAX)
            fail(cannot + std::strerror(ENAMETOOLONG));
        fd_ = ::openat(folder_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            name_ = name;
            temporary_ = folder + "/" + name;
            hidden_ = Hidden::kNewFile;
            removedOnSignal_ = std::make_unique<RemovedOnSignal>(folder_, name_);
            return;
        }
        if (errno != EEXIST)
            fail(cannot + std::strerror(errno));
    }
    fail(cannot + std::strerror(EEXIST));
}

// The new file is the process's, in its group or, in a folder that hands its group down (the
// setgid bit), the folder's; the old file's owner and group stay where the process may give them
// (it runs as root, or is of the group).
void ReplacingOutput::keepOwnerOf(const struct stat& replaced) const
{
    struct stat made {};
    if (::fstat(fd_, &made) != 0 || (made.st_uid == replaced.st_uid && made.st_gid == replaced.st_gid))
        return;
    if (::fchown(fd_, replaced.st_uid, replaced.st_gid) != 0 && ::fchown(fd_, uid_t(-1), replaced.st_gid) != 0) {
    }
}

ReplacingOutput::~ReplacingOutput()
{
    if (!committed_)
        discard();
    release();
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
    if (hidden_ != Hidden::kNewFile || finished_)
        return;
    if (fd_ < 0) {
        fd_ = ::openat(folder_, name_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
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
    holdEndingSignals();
    if (hidden_ == Hidden::kNewFile && ::renameat(folder_, name_.c_str(), AT_FDCWD, target_.c_str()) != 0)
        fail(std::strerror(errno));
    // A file the writer wrote by name through a descriptor's entry: what the user's shell writes
    // next through that descriptor follows the movie instead of overwriting its beginning.
    if (writer_ == Writer::kByName && restoredLength_ && fd_ >= 0)
        ::lseek(fd_, 0, SEEK_END);
    hidden_ = Hidden::kNone;
    committed_ = true;
    release();
}

void ReplacingOutput::commitKeepingOld()
{
    finish();
    holdEndingSignals();
    committed_ = hidden_ != Hidden::kNewFile;  // written directly: the bytes are in place already
    if (committed_)
        return;
    // The two files change places at once: the old one waits under the hidden name.
    if (::renameat2(folder_, name_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) == 0) {
        hidden_ = Hidden::kOldFile;
        committed_ = true;
        return;
    }
    // Nothing at the name (or its folder is gone, which the rename finds too), or a file system
    // that cannot exchange two files, where the old file cannot be kept.
    const int exchange = errno;
    if (exchange != ENOENT && exchange != EINVAL && exchange != ENOSYS && exchange != EOPNOTSUPP)
        fail(std::strerror(exchange));
    if (::renameat(folder_, name_.c_str(), AT_FDCWD, target_.c_str()) != 0)
        fail(std::strerror(errno));
    hidden_ = Hidden::kNone;
    placedOnNothing_ = exchange == ENOENT;
    committed_ = true;
}

std::string ReplacingOutput::putOldBack() noexcept
{
    std::string failure;
    if (hidden_ == Hidden::kOldFile) {
        if (::renameat(folder_, name_.c_str(), AT_FDCWD, target_.c_str()) == 0)
            hidden_ = Hidden::kNone;
        else
            failure = std::strerror(errno) + std::string(": it is kept as ") + temporary_;
    } else if (placedOnNothing_) {
        // The name held nothing, and holds nothing again: unless another file has come there since.
        const std::optional<OutputIdentity> there = regularFileAt(target_);
        if (there && made_ && there->device == made_->device && there->inode == made_->inode &&
            ::unlink(target_.c_str()) != 0)
            failure = std::strerror(errno);
    } else if (temporary_.empty() && restoredLength_ && writer_ == Writer::kThisProcess) {
        if (::ftruncate(fd_, *restoredLength_) != 0)
            failure = std::strerror(errno);
    } else if (!temporary_.empty()) {
        failure = "its file system cannot keep the old file aside";
    }
    release();
    return failure.empty() ? failure : path_ + " could not be given back what it held (" + failure + ")";
}

void ReplacingOutput::dropOld() noexcept
{
    if (hidden_ == Hidden::kOldFile && ::unlinkat(folder_, name_.c_str(), 0) == 0)
        hidden_ = Hidden::kNone;
    release();
}

void ReplacingOutput::fail(const std::string& why) const
{
    throw std::runtime_error("cannot write " + (path_.empty() ? std::string("\"\"") : path_) + " (" + why + ")");
}

void ReplacingOutput::discard() noexcept
{
    // Should the cut fail, the failure that brought the program here is still what it reports.
    if (fd_ >= 0 && restoredLength_ && writer_ == Writer::kThisProcess && ::ftruncate(fd_, *restoredLength_) != 0) {
    }
    if (hidden_ == Hidden::kNewFile && ::unlinkat(folder_, name_.c_str(), 0) == 0)
        hidden_ = Hidden::kNone;
    release();
}

void ReplacingOutput::release() noexcept
{
    // The signals' hold on the files goes before the descriptors they name.
    removedOnSignal_.reset();
    cutBackOnSignal_.reset();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (folder_ >= 0)
        ::close(folder_);
    folder_ = -1;
}

void commitTogether(const std::vector<ReplacingOutput*>& outputs)
{
    for (ReplacingOutput* output : outputs)
        output->finish();
    holdEndingSignals();
    size_t placed = 0;
    try {
        for (; placed + 1 < outputs.size(); ++placed)
            outputs[placed]->commitKeepingOld();
        if (!outputs.empty())
            outputs.back()->commit();
    } catch (const std::runtime_error& error) {
        std::string text = error.what();
        while (placed-- > 0)
            if (const std::string left = outputs[placed]->putOldBack(); !left.empty())
                text += "\n" + left;
        throw std::runtime_error(text);
    }
    for (ReplacingOutput* output : outputs)
        output->dropOld();
}

} // namespace host_support
