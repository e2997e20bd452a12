/*
 * Holds a movie's bytes in memory and serves them through the read, seek, error and close
 * callbacks that MovieReader takes. Each call is counted, including calls made after a close.
 * openMemoryMovie captures a shared MemorySource in those callbacks, so the source outlives the
 * reader and a test can inspect it afterwards; memorySource builds one from a string. Setting
 * throwOnRead or throwOnSeek makes every later call of that kind throw.
 */
#pragma once

#include "movie/movie_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace movie_test {

// Movie bytes held in memory behind the movie reader's callbacks, recording how they are used.
// Header-only: the fuzz targets use it without the rest of the test support.
struct MemorySource {
    std::string bytes;
    int64_t position = 0;

    int reads = 0;
    int64_t bytesRead = 0;
    int seeks = 0;
    int closes = 0;
    int callsAfterClose = 0;
    std::vector<std::string> log;

    bool throwOnRead = false;
    bool throwOnSeek = false;

    size_t read(uint8_t* buffer, int size)
    {
        noteCall();
        ++reads;
        if (throwOnRead)
            throw std::runtime_error("could not read");
        // Reads are clamped to the bytes after the position. A position past the end or a negative
        // size gives 0 bytes; asking for 5 bytes at position 8 of 10 returns 2.
        const int64_t available = std::max<int64_t>(int64_t(bytes.size()) - position, 0);
        const size_t count = size_t(std::min<int64_t>(std::max(size, 0), available));
        if (count)
            std::memcpy(buffer, bytes.data() + position, count);
        position += int64_t(count);
        bytesRead += int64_t(count);
        return count;
    }

    int seek(int64_t offset, int whence)
    {
        noteCall();
        ++seeks;
        if (throwOnSeek)
            throw std::runtime_error("could not seek");
        // Origin 0 counts from the start, 1 from the position and 2 from the end; any other origin
        // makes base -1 and is refused.
        const int64_t base = whence == 0 ? 0 : whence == 1 ? position : whence == 2 ? int64_t(bytes.size()) : -1;
        // A target before byte 0 is refused; a target past the end is accepted, and later reads
        // there return 0 bytes.
        if (base < 0 || offset < -base)
            return -1;
        position = base + offset;
        return 0;
    }

    int close()
    {
        noteCall();
        ++closes;
        return 0;
    }

    void noteCall()
    {
        // The count runs before close's own increment, so the first close does not count as a call
        // after a close, while a second close does.
        if (closes)
            ++callsAfterClose;
    }
};

// Passed as the reader's first argument, so every reader opened here gets the same four
// characters.
inline constexpr std::array<char, 4> kReaderTag{'q', 'v', 'x', 'c'};

// A reader over the source's bytes; the callbacks keep the source alive. fileSize defaults to the
// number of bytes.
inline std::unique_ptr<MovieReader> openMemoryMovie(const std::shared_ptr<MemorySource>& source,
                                                    int64_t fileSize = -2,
                                                    size_t ioBufferBytes = MovieReader::kIOBufferBytes)
{
    // -2 marks the default, so a test can still pass -1 or 0 as a file size of its own.
    if (fileSize == -2)
        fileSize = int64_t(source->bytes.size());
    return std::make_unique<MovieReader>(
        kReaderTag, fileSize, [source](uint8_t* buffer, int size) { return source->read(buffer, size); },
        [source](int64_t offset, int whence) { return source->seek(offset, whence); },
        [source](const char* text) { source->log.emplace_back(text); }, [source] { return source->close(); },
        ioBufferBytes);
}

inline std::shared_ptr<MemorySource> memorySource(std::string bytes)
{
    auto source = std::make_shared<MemorySource>();
    source->bytes = std::move(bytes);
    return source;
}

} // namespace movie_test
