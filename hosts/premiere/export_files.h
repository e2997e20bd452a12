#pragma once

#include "hosts/output_files/failed_output.h"
#include "platform/premiere_sdk/pr_types.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace premiere_host {

// The output files of exports, as the Export File suite offers them: a file object names a path;
// the plug-in opens (creating or emptying the file), writes, seeks and closes it. What the system
// refuses is answered with its reason (prSuiteError_SystemError less errno). Any thread may call;
// the calls are serialised.
class ExportFiles {
public:
    ExportFiles() = default;
    // Closes what plug-ins left open.
    ~ExportFiles();
    ExportFiles(const ExportFiles&) = delete;
    ExportFiles& operator=(const ExportFiles&) = delete;

    // A new file object for the path. Throws host_support::NotUnicodeText when the path is not
    // UTF-8, which the plug-in could not be given.
    int32_t add(const std::string& path);

    prSuiteError open(int32_t fileObject);
    prSuiteError write(int32_t fileObject, const void* data, int32_t byteCount);
    // Modes exFileSeekMode_*; newPosition may be null.
    prSuiteError seek(int32_t fileObject, int64_t position, int64_t* newPosition, int32_t mode);
    prSuiteError close(int32_t fileObject);
    // The path of a known file object, open or not; "" for an unknown one.
    std::string path(int32_t fileObject) const;

    // After a failed export, as Premiere Pro does: discards the file the object's opens made or
    // emptied, closing it first, so that no half-written movie stands where the output was meant to
    // be (host_support::discardFailedOutput: removed, or emptied when it cannot be removed). Only
    // the regular file that was opened (the same device and inode) is touched; a device, a pipe or
    // a file never opened stays.
    host_support::DiscardedOutput removeWritten(int32_t fileObject);

    size_t openFiles() const;
    // Times a file object was opened.
    int opens(int32_t fileObject) const;

private:
    struct File {
        std::string path;
        int fd = -1;
        int opens = 0;
        // The regular file the last open found at the path; none for anything else.
        std::optional<host_support::OutputIdentity> opened;
    };
    File* find(int32_t fileObject);

    mutable std::mutex mutex_;
    std::map<int32_t, File> files_;
    int32_t next_ = 1;
};

} // namespace premiere_host
