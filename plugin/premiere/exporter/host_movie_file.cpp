#include "plugin/premiere/exporter/host_movie_file.h"

#include "codec_registration/logging.h"
#include "codec_registration/sdk_string_convert.h"
#include "movie/ffmpeg_error.h"

#include <stdexcept>
#include <string>

namespace {

// The system's reason the host gave for a failed file operation: its error number, or 0 when the
// host gave none. The host's answer is outside input: only error numbers the system can have count.
int systemErrorOf(prSuiteError result)
{
    constexpr int kLargestErrno = 4095;
    const int64_t error = int64_t(prSuiteError_SystemError) - int64_t(result);
    return error > 0 && error <= kLargestErrno ? int(error) : 0;
}

// A failed write or seek: reported with the system's reason when the host gave one, and answered
// with it negated, for the movie writer to name; else -1.
int failure(const MovieErrorCallback& onError, const char* text, prSuiteError result)
{
    const int error = systemErrorOf(result);
    onError(withSystemReason(text, error).c_str());
    return error ? -error : -1;
}

// The suite's seek modes by the movie file's origins: from the start, the current position, the end.
int32_t seekModeOf(int origin)
{
    switch (origin) {
    case 0: return exFileSeekMode_Begin;
    case 1: return exFileSeekMode_Current;
    case 2: return exFileSeekMode_End;
    default: throw std::runtime_error("unhandled file seek mode");
    }
}

} // namespace

MovieFile createMovieFile(const PrSDKExportFileSuite& fileSuite, int32_t fileObject, MovieErrorCallback onError)
{
    const PrSDKExportFileSuite* suite = &fileSuite;
    MovieFile file;
    file.open = [suite, fileObject] {
        prUTF16Char path[kPrMaxPath] = {};
        int32_t length = kPrMaxPath - 1;
        suite->GetPlatformPath(fileObject, &length, path);
        path[kPrMaxPath - 1] = 0;  // whatever the host left in the buffer
        KST_INFO("opening ", SDKStringConvert::to_string(path), " for writing");
        if (const prSuiteError result = suite->Open(fileObject); result != prSuiteError_None)
            throw std::runtime_error(withSystemReason("couldn't open output file", systemErrorOf(result)));
    };
    file.write = [suite, fileObject, onError](const uint8_t* data, int size) -> size_t {
        if (const prSuiteError result = suite->Write(fileObject, data, size); result != prSuiteError_None)
            return size_t(int64_t(failure(onError, "Could not write to file", result)));
        return size_t(0);
    };
    file.seek = [suite, fileObject, onError](int64_t offset, int origin) {
        int64_t position = 0;
        if (const prSuiteError result = suite->Seek(fileObject, offset, &position, seekModeOf(origin));
            result != prSuiteError_None)
            return failure(onError, "Could not seek in file", result);
        return 0;
    };
    file.close = [suite, fileObject] {
        const prSuiteError result = suite->Close(fileObject);
        if (result == prSuiteError_None)
            return 0;
        const int error = systemErrorOf(result);
        return error ? -error : -1;
    };
    return file;
}
