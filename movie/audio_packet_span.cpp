/*
 * Turns a demuxed PCM packet's timestamp, duration and size into frame and byte ranges in the
 * track buffer. Every bound is checked before anything is copied, so the caller's copy of
 * span.bytes at span.offset stays inside the buffer.
 */
#include "movie/audio_packet_span.h"

#include <algorithm>
#include <stdexcept>

AudioPacketSpan placeAudioPacket(int64_t pts, int64_t duration, int64_t size, size_t frameBytes, size_t startFrame,
                                 size_t bufferBytes)
{
    if (duration < 0)
        throw std::runtime_error("audio pkt duration < 0");
    // A packet before the track's start (or without a timestamp) lies outside the buffer too.
    if (frameBytes == 0 || pts < 0 || uint64_t(pts) > bufferBytes / frameBytes)
        throw std::runtime_error("audio cache not large enough for loadAudio");

    // Keeps whole frames only, capped by a known duration. For example, 4100 bytes of 4-byte
    // frames with duration 1000 keeps 1000 frames, or 4000 bytes.
    uint64_t frames = size > 0 ? uint64_t(size) / frameBytes : 0;
    if (duration > 0)
        frames = std::min(frames, uint64_t(duration));
    if (frames > bufferBytes / frameBytes - uint64_t(pts))
        throw std::runtime_error("audio cache not large enough for loadAudio");

    AudioPacketSpan span;
    span.firstFrame = size_t(pts);
    span.endFrame = size_t(pts) + size_t(frames);
    span.offset = span.firstFrame * frameBytes;
    span.bytes = size_t(frames) * frameBytes;
    if (startFrame < span.firstFrame || startFrame >= span.endFrame)
        throw std::runtime_error("loaded audio pkt that didn't include selected frame");
    return span;
}
