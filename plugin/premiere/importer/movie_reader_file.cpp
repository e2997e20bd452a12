/*
 * Opens a movie file for buffered reading and builds a MovieReader on it. The reader's read, seek
 * and close callbacks all act on that one stream. The file's size is measured first and handed to
 * the reader. The report callback logs each reader message as a warning prefixed with the file's
 * UTF-8 path.
 */
#include "plugin/premiere/importer/movie_reader_file.h"

#include "codec_registration/codec_registry.h"
#include "codec_registration/logging.h"
#include "codec_registration/sdk_string_convert.h"

#include <sys/types.h>

#include <cerrno>
#include <stdexcept>

namespace {

int64_t sizeOf(std::FILE* file)
{
    int64_t size = -1;
    // If seeking to the end fails, the size stays -1. The stream is rewound in either case, so the
    // reader starts at offset 0.
    if (fseeko(file, 0, SEEK_END) == 0)
        size = ftello(file);
    std::rewind(file);
    return size;
}

} // namespace

std::pair<std::unique_ptr<MovieReader>, std::FILE*> createMovieReader(const std::wstring& path)
{
    const std::string utf8 = SDKStringConvert::to_string(path);
    KST_INFO("opening ", utf8, " for reading");
    std::FILE* file = std::fopen(utf8.c_str(), "rb");
    if (!file)
        throw std::runtime_error("could not open " + utf8 + " - error " + std::to_string(errno));
    const int64_t size = sizeOf(file);

    auto reader = std::make_unique<MovieReader>(
        CodecRegistry::details().fourCC, size,
        [file](uint8_t* buffer, int count) -> size_t {
            // A count of zero or less reads nothing. A short read throws only when it did not stop
            // at end of file, so a partial last block comes back with fewer bytes and no error.
            const size_t read = count > 0 ? std::fread(buffer, 1, size_t(count), file) : 0;
            if (read < size_t(count > 0 ? count : 0) && !std::feof(file))
                throw std::runtime_error("could not read");
            return read;
        },
        [file](int64_t offset, int origin) -> int {
            // The reader's origin is passed straight to fseeko, so it must be SEEK_SET, SEEK_CUR
            // or SEEK_END.
            if (fseeko(file, off_t(offset), origin) != 0)
                throw std::runtime_error("could not seek");
            return 0;
        },
        // What the reader reports is why sound was left out, or why a read failed: the user's
        // to know, and nowhere else to be seen.
        [utf8](const char* text) { KST_WARNING(utf8, ": ", text); },
        [file]() -> int {
            std::fclose(file);
            return 0;
        });
    return {std::move(reader), file};
}
