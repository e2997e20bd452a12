#include "movie/stdio_movie_file.h"

#include "codec_registration/logging.h"
#include "movie/ffmpeg_error.h"

#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

// Shared by the members and every copy of them; dropping it never closes the stream.
struct FileHolder {
    FILE* file = nullptr;
};

void report(const MovieErrorCallback& onError, const char* text)
{
    if (onError)
        onError(text);
}

constexpr size_t kFailed = size_t(-1);

// The system's reason for the call that just failed, before anything else can change it: its
// error number, or 0 when it gave none.
int systemError()
{
    return errno > 0 ? errno : 0;
}

// A failed write or seek: reported with the system's reason and answered with it, negated, for
// the movie writer to name; -1 without one.
int failure(const MovieErrorCallback& onError, const char* text, int error)
{
    report(onError, withSystemReason(text, error).c_str());
    return error ? -error : -1;
}

} // namespace

MovieFile createMovieFile(const std::string& path, MovieErrorCallback onError)
{
    auto holder = std::make_shared<FileHolder>();
    MovieFile file;
    file.open = [path, holder] {
        KST_INFO("opening ", path, " for writing");
        // A second open starts the file afresh; the earlier stream must not leak.
        if (holder->file) {
            std::fclose(holder->file);
            holder->file = nullptr;
        }
        holder->file = std::fopen(path.c_str(), "wb");
        if (!holder->file)
            throw std::runtime_error(withSystemReason("couldn't open output file", systemError()));
    };
    file.write = [holder, onError](const uint8_t* data, int size) -> size_t {
        if (size == 0 && holder->file)
            return 0;  // fwrite of one empty item reports nothing written
        if (!holder->file || size < 0) {
            report(onError, "Could not write to file");
            return kFailed;
        }
        errno = 0;
        if (std::fwrite(data, size_t(size), 1, holder->file) != 1)
            return size_t(int64_t(failure(onError, "Could not write to file", systemError())));
        return 0;
    };
    file.seek = [holder, onError](int64_t offset, int whence) -> int {
        if (!holder->file) {
            report(onError, "Could not seek in file");
            return -1;
        }
        errno = 0;
        if (fseeko(holder->file, off_t(offset), whence) != 0)
            return failure(onError, "Could not seek in file", systemError());
        return 0;
    };
    file.close = [holder]() -> int {
        if (!holder->file)
            return -1;
        FILE* stream = std::exchange(holder->file, nullptr);
        errno = 0;
        if (std::fclose(stream) == 0)
            return 0;
        const int error = systemError();
        return error ? -error : -1;
    };
    return file;
}

std::unique_ptr<MovieReader> openStdioMovieReader(const std::string& path, std::array<char, 4> codecTag,
                                                  MovieReader::LogFn log)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        throw std::runtime_error("cannot open " + path);
    int64_t size = -1;
    if (fseeko(file, 0, SEEK_END) == 0)
        size = ftello(file);
    fseeko(file, 0, SEEK_SET);
    return std::make_unique<MovieReader>(
        codecTag, size, [file](uint8_t* buffer, int bytes) { return std::fread(buffer, 1, size_t(bytes), file); },
        [file](int64_t offset, int whence) {
            return fseeko(file, offset, whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END);
        },
        std::move(log), [file] { return std::fclose(file); });
}
