/*
 * Keeps a map from file-object numbers to a path, a descriptor, an open count and the identity of
 * the regular file last opened. Every public method locks the one mutex before looking an object
 * up. add checks that the path converts to UTF-16 and hands out the next number. Open, write, seek
 * and close then act on the descriptor and turn system failures into suite errors. removeWritten,
 * after a failed export, closes the file and discards only the regular file that open found.
 */
#include "hosts/premiere/export_files.h"

#include "hosts/premiere/host_text.h"
#include "platform/premiere_sdk/pr_export_suites.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace premiere_host {

namespace {

// The system's reason for the call that just failed, as the suite answers it.
prSuiteError systemFailure()
{
    // For example, errno EACCES (13) answers prSuiteError_SystemError - 13; with no errno set the
    // answer is prSuiteError_Failed.
    return errno > 0 ? prSuiteError(prSuiteError_SystemError - errno) : prSuiteError_Failed;
}

} // namespace

ExportFiles::~ExportFiles()
{
    // Close failures here are not reported, as there is no caller to answer.
    for (auto& [object, file] : files_)
        if (file.fd >= 0)
            ::close(file.fd);
}

int32_t ExportFiles::add(const std::string& path)
{
    // Premiere Pro hands the plug-in every path in UTF-16: a name that is no UTF-8 has no such form.
    utf16FromUtf8(path, "the output");
    // The lock is taken only after the UTF-16 check, so a path that throws leaves no entry and
    // uses up no number.
    std::lock_guard<std::mutex> lock(mutex_);
    File file;
    file.path = path;
    files_[next_] = std::move(file);
    // Numbers start at 1 and only grow, so an object number is never reused for another path.
    return next_++;
}

ExportFiles::File* ExportFiles::find(int32_t fileObject)
{
    const auto found = files_.find(fileObject);
    return found == files_.end() ? nullptr : &found->second;
}

prSuiteError ExportFiles::open(int32_t fileObject)
{
    std::lock_guard<std::mutex> lock(mutex_);
    File* file = find(fileObject);
    if (!file)
        return prSuiteError_NoSuchItem;
    // A second open while the object is open is refused rather than leaking the first descriptor.
    if (file->fd >= 0)
        return prSuiteError_Failed;  // already open
    // Creates or empties the file; 0666 is reduced by the process umask, and O_CLOEXEC keeps the
    // descriptor out of child processes.
    file->fd = ::open(file->path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file->fd < 0)
        return systemFailure();
    // Only a successful open is counted, and the identity is replaced on each open, so
    // removeWritten acts on the file this open found.
    ++file->opens;
    file->opened = host_support::regularFileOf(file->fd);
    return prSuiteError_None;
}

prSuiteError ExportFiles::write(int32_t fileObject, const void* data, int32_t byteCount)
{
    std::lock_guard<std::mutex> lock(mutex_);
    File* file = find(fileObject);
    if (!file)
        return prSuiteError_NoSuchItem;
    // A negative count, null data with bytes to write, or an object that is not open is invalid;
    // zero bytes with null data succeeds without writing.
    if (byteCount < 0 || (!data && byteCount > 0) || file->fd < 0)
        return prSuiteError_InvalidParameter;
    const auto* bytes = static_cast<const char*>(data);
    // write may put fewer bytes than asked: for 10 bytes it may put 4 and then 6. An interrupted
    // call is retried, and a call that puts nothing ends the loop as a failure instead of
    // repeating forever.
    for (int32_t done = 0; done < byteCount;) {
        const ssize_t put = ::write(file->fd, bytes + done, size_t(byteCount - done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return systemFailure();
        if (put == 0)
            return prSuiteError_Failed;
        // put never exceeds the bytes still left, so it fits in int32_t.
        done += int32_t(put);
    }
    return prSuiteError_None;
}

prSuiteError ExportFiles::seek(int32_t fileObject, int64_t position, int64_t* newPosition, int32_t mode)
{
    std::lock_guard<std::mutex> lock(mutex_);
    File* file = find(fileObject);
    if (!file)
        return prSuiteError_NoSuchItem;
    // Any mode other than the three exFileSeekMode values maps to -1 and is answered as invalid.
    const int whence = mode == exFileSeekMode_Begin ? SEEK_SET
                       : mode == exFileSeekMode_End ? SEEK_END
                       : mode == exFileSeekMode_Current ? SEEK_CUR
                                                        : -1;
    if (whence < 0 || file->fd < 0)
        return prSuiteError_InvalidParameter;
    const off_t at = ::lseek(file->fd, off_t(position), whence);
    if (at < 0)
        return systemFailure();
    if (newPosition)
        *newPosition = int64_t(at);
    return prSuiteError_None;
}

prSuiteError ExportFiles::close(int32_t fileObject)
{
    std::lock_guard<std::mutex> lock(mutex_);
    File* file = find(fileObject);
    if (!file)
        return prSuiteError_NoSuchItem;
    if (file->fd < 0)
        return prSuiteError_InvalidParameter;
    const int result = ::close(file->fd);
    const prSuiteError failure = result == 0 ? prSuiteError_None : systemFailure();
    // The descriptor is forgotten even when close reports a failure, so a later close answers
    // InvalidParameter instead of closing the number again.
    file->fd = -1;
    return failure;
}

std::string ExportFiles::path(int32_t fileObject) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = files_.find(fileObject);
    return found == files_.end() ? std::string() : found->second.path;
}

host_support::DiscardedOutput ExportFiles::removeWritten(int32_t fileObject)
{
    std::lock_guard<std::mutex> lock(mutex_);
    File* file = find(fileObject);
    // Nothing is discarded for an unknown object, one never opened, or one whose open found no
    // regular file.
    if (!file || file->opens == 0 || !file->opened)
        return {};
    // Closed before discarding, so that no open descriptor refers to the file being removed or
    // emptied.
    if (file->fd >= 0) {
        ::close(file->fd);
        file->fd = -1;
    }
    return host_support::discardFailedOutput(file->path, *file->opened);
}

size_t ExportFiles::openFiles() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    size_t open = 0;
    for (const auto& [object, file] : files_)
        open += file.fd >= 0 ? 1 : 0;
    return open;
}

int ExportFiles::opens(int32_t fileObject) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = files_.find(fileObject);
    return found == files_.end() ? 0 : found->second.opens;
}

} // namespace premiere_host
