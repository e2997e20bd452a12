#pragma once

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
}

#include <cstddef>
#include <memory>
#include <stdexcept>

// Owners of the FFmpeg objects shared by the movie writer and the movie reader.

struct FormatContextDeleter {
    void operator()(AVFormatContext* context) const { avformat_free_context(context); }
};

// A demuxer's context: its demuxer state is released too. A custom I/O context is left alone.
struct InputFormatContextDeleter {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

// Flushes what is still buffered (the file callbacks decide whether it may still reach the
// file), then frees the buffer, which the context may have reallocated, and the context.
struct IOContextDeleter {
    void operator()(AVIOContext* context) const
    {
        avio_flush(context);
        av_freep(&context->buffer);
        avio_context_free(&context);
    }
};

// Guards a dictionary variable: av_dict_set may replace the dictionary the variable points to.
struct DictDeleter {
    void operator()(AVDictionary** dictionary) const { av_dict_free(dictionary); }
};

struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

using FormatContextPtr = std::unique_ptr<AVFormatContext, FormatContextDeleter>;
using InputFormatContextPtr = std::unique_ptr<AVFormatContext, InputFormatContextDeleter>;
using IOContextPtr = std::unique_ptr<AVIOContext, IOContextDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using DictGuard = std::unique_ptr<AVDictionary*, DictDeleter>;

// A custom I/O context over a buffer of bufferSize bytes that it owns. Throws bufferFailure when
// the buffer cannot be had, "couldn't allocate io context" when the context cannot.
inline IOContextPtr makeIOContext(size_t bufferSize, bool writing, void* opaque,
                                  int (*read)(void*, uint8_t*, int), int (*write)(void*, uint8_t*, int),
                                  int64_t (*seek)(void*, int64_t, int), const char* bufferFailure)
{
    auto* buffer = static_cast<unsigned char*>(av_malloc(bufferSize));
    if (!buffer)
        throw std::runtime_error(bufferFailure);
    IOContextPtr context(avio_alloc_context(buffer, int(bufferSize), writing ? 1 : 0, opaque, read, write, seek));
    if (!context) {
        av_free(buffer);
        throw std::runtime_error("couldn't allocate io context");
    }
    return context;
}
