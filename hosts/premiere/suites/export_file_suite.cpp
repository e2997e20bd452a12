/*
 * Maps the Export File suite's entry points onto the host's file store, each one run through
 * hostCall. Only getPlatformPath does work of its own: it copies the known path, as UTF-16, into
 * the caller's buffer.
 */
#include "hosts/premiere/host_text.h"
#include "hosts/premiere/suites/host_call.h"
#include "hosts/premiere/suites/suite_tables.h"

#include <algorithm>

namespace premiere_host {

namespace {

prSuiteError open(int32_t fileObject)
{
    return hostCall(HostOperation::FileOpen, [&](PremiereHost& host) { return host.files().open(fileObject); });
}

prSuiteError write(int32_t fileObject, const void* data, int32_t byteCount)
{
    return hostCall(HostOperation::FileWrite,
                    [&](PremiereHost& host) { return host.files().write(fileObject, data, byteCount); });
}

prSuiteError seek(int32_t fileObject, int64_t position, int64_t* newPosition, int32_t seekMode)
{
    return hostCall(HostOperation::FileSeek, [&](PremiereHost& host) {
        return host.files().seek(fileObject, position, newPosition, seekMode);
    });
}

prSuiteError close(int32_t fileObject)
{
    return hostCall(HostOperation::FileClose, [&](PremiereHost& host) { return host.files().close(fileObject); });
}

prSuiteError getPlatformPath(int32_t fileObject, int32_t* pathLength, prUTF16Char* path)
{
    // On entry *pathLength is the buffer's capacity in UTF-16 units.
    return hostCall(HostOperation::FileGetPlatformPath, [&](PremiereHost& host) -> prSuiteError {
        if (!pathLength || !path || *pathLength < 0)
            return prSuiteError_InvalidParameter;
        const std::string known = host.files().path(fileObject);
        // An empty path means the store knows no such file object.
        if (known.empty())
            return prSuiteError_NoSuchItem;
        const std::u16string units = utf16FromUtf8(known);
        // The size check counts UTF-16 units after conversion, not UTF-8 bytes, so a path with
        // non-ASCII characters is measured in the units actually written.
        if (units.size() > size_t(*pathLength))
            return prSuiteError_BufferTooSmall;
        // On success *pathLength becomes the count of units written before the terminating zero.
        std::copy(units.begin(), units.end(), path);
        path[units.size()] = 0;
        *pathLength = int32_t(units.size());
        return prSuiteError_None;
    });
}

} // namespace

const PrSDKExportFileSuite& exportFileSuiteTable()
{
    static const PrSDKExportFileSuite table{
        .Open = &open,
        .Write = &write,
        .Seek = &seek,
        .Close = &close,
        .GetPlatformPath = &getPlatformPath,
    };
    return table;
}

} // namespace premiere_host
