/*
 * Copies one preset into a destination folder so that the final name only ever appears with
 * complete contents. The source is copied with read and write loops into a hidden temporary made
 * by mkostemp, given the source's permission bits and closed, then hard-linked to the target name,
 * after which the temporary is unlinked. Failures are thrown as runtime_error carrying strerror
 * text and caught in Presets::copy, which logs them. FileDescriptor owns each descriptor, so an
 * exception still closes both files.
 */
#include "plugin/premiere/exporter/presets.h"

#include "codec_registration/logging.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    // Closes now, reporting what closing reports: a write may fail only here.
    int close()
    {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

[[noreturn]] void fail(const std::string& what)
{
    // errno is saved first, since building the message may itself change it.
    const int code = errno;
    throw std::runtime_error(what + ": " + std::strerror(code));
}

void copyContents(int from, int to)
{
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            fail("cannot read the preset");
        if (got == 0)
            return;
        // write may take fewer bytes than asked; the loop resumes after what was written, and
        // EINTR from either read or write simply retries the call.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer + done, size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                fail("cannot write the copy");
            done += put;
        }
    }
}

// A complete copy of the source under a hidden temporary name in the destination folder.
// Returns that name.
std::string writeTemporaryCopy(const std::string& source, const std::string& folder, const std::string& fileName)
{
    FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status{};
    if (in.get() < 0 || ::fstat(in.get(), &status) != 0)
        fail("cannot open the preset");
    if (!S_ISREG(status.st_mode))
        throw std::runtime_error("the preset is not a regular file");

    // mkostemp replaces the XXXXXX in this string's own buffer, which then holds the temporary's
    // name.
    std::string temporary = folder + "/." + fileName + ".XXXXXX";
    FileDescriptor out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (out.get() < 0)
        fail("cannot create a file");
    try {
        copyContents(in.get(), out.get());
        // The source's permission bits replace the owner-only mode mkostemp creates the file with.
        if (::fchmod(out.get(), status.st_mode & 0777) != 0 || out.close() != 0)
            fail("cannot finish the copy");
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    return temporary;
}

} // namespace

void Presets::copy(const std::string& fileName, const std::string& sourceFolder, const std::string& destinationFolder)
{
    if (fileName.empty() || sourceFolder.empty() || destinationFolder.empty())
        return;
    const std::string target = destinationFolder + "/" + fileName;
    struct stat status{};
    // lstat, so any entry of that name, even a dangling symbolic link, counts as present and is
    // never replaced.
    if (::lstat(target.c_str(), &status) == 0) {
        KST_DEBUG("preset already present: ", target);
        return;
    }
    try {
        const std::string temporary = writeTemporaryCopy(sourceFolder + "/" + fileName, destinationFolder, fileName);
        // link() never replaces: a preset that appeared meanwhile stays as it is.
        const int linked = ::link(temporary.c_str(), target.c_str());
        // errno is taken before unlink, which may overwrite it, and restored so that fail reports
        // the link error.
        const int linkError = errno;
        ::unlink(temporary.c_str());
        // EEXIST means something took the name between lstat and link; it is kept and not logged
        // as installed.
        if (linked != 0 && linkError != EEXIST) {
            errno = linkError;
            fail("cannot put the copy in place");
        }
        if (linked == 0)
            KST_INFO("installed preset ", target);
    } catch (const std::exception& error) {
        KST_WARNING("preset ", fileName, " not installed in ", destinationFolder, " - ", error.what());
    }
}
