#include "plugin/premiere/exporter/host_movie_file.h"

#include "codec_registration/logging.h"
#include "codec_registration/sdk_string_convert.h"

#include <stdexcept>

namespace {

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
        if (suite->Open(fileObject) != prSuiteError_None)
            throw std::runtime_error("couldn't open output file");
    };
    file.write = [suite, fileObject, onError](const uint8_t* data, int size) -> size_t {
        if (suite->Write(fileObject, data, size) != prSuiteError_None) {
            onError("Could not write to file");
            return size_t(-1);
        }
        return 0;
    };
    file.seek = [suite, fileObject, onError](int64_t offset, int origin) {
        int64_t position = 0;
        if (suite->Seek(fileObject, offset, &position, seekModeOf(origin)) != prSuiteError_None) {
            onError("Could not seek in file");
            return -1;
        }
        return 0;
    };
    file.close = [suite, fileObject] { return suite->Close(fileObject) != prSuiteError_None ? -1 : 0; };
    return file;
}
