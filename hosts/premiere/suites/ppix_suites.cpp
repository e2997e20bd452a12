/*
 * Pixel-buffer suites for plug-ins working on frames. Each function checks its arguments inside
 * hostCall and then forwards to the current host's frame store, whose answer becomes the error
 * code. The reading functions form one table, and creation is a separate creator suite.
 */
#include "hosts/premiere/suites/host_call.h"
#include "hosts/premiere/suites/suite_tables.h"

namespace premiere_host {

namespace {

prSuiteError dispose(PPixHand frame)
{
    return hostCall(HostOperation::DisposePPix, [&](PremiereHost& host) { return host.frames().dispose(frame); });
}

prSuiteError getPixels(PPixHand frame, int32_t access, char** pixels)
{
    return hostCall(HostOperation::GetPixels, [&](PremiereHost& host) -> prSuiteError {
        // Any access value outside Read through ReadWrite is refused before the frame store is
        // asked.
        if (access < prPPixAccess_Read || access > prPPixAccess_ReadWrite)
            return prSuiteError_InvalidParameter;
        return host.frames().pixels(frame, pixels);
    });
}

prSuiteError getBounds(PPixHand frame, prRect* bounds)
{
    return hostCall(HostOperation::GetBounds, [&](PremiereHost& host) { return host.frames().bounds(frame, bounds); });
}

prSuiteError getRowBytes(PPixHand frame, int32_t* rowBytes)
{
    return hostCall(HostOperation::GetRowBytes,
                    [&](PremiereHost& host) { return host.frames().rowBytes(frame, rowBytes); });
}

prSuiteError createPPix(PPixHand* frame, int32_t access, prPixelFormat format, const prRect* bounds)
{
    return hostCall(HostOperation::CreatePPix, [&](PremiereHost& host) -> prSuiteError {
        // Null pointers are refused before *bounds is read or *frame is written. The access value
        // is range-checked but not passed on to create.
        if (!frame || !bounds || access < prPPixAccess_Read || access > prPPixAccess_ReadWrite)
            return prSuiteError_InvalidParameter;
        *frame = host.frames().create(format, *bounds);
        // A null handle from the store means no frame could be made, and that is reported as an
        // invalid parameter.
        return *frame ? prSuiteError_None : prSuiteError_InvalidParameter;
    });
}

} // namespace

const PrSDKPPixSuite& ppixSuiteTable()
{
    static const PrSDKPPixSuite table{
        .Dispose = &dispose,
        .GetPixels = &getPixels,
        .GetBounds = &getBounds,
        .GetRowBytes = &getRowBytes,
    };
    return table;
}

const PrSDKPPixCreatorSuite& ppixCreatorSuiteTable()
{
    static const PrSDKPPixCreatorSuite table{.CreatePPix = &createPPix};
    return table;
}

} // namespace premiere_host
