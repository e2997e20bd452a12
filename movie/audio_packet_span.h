#pragma once

#include <cstddef>
#include <cstdint>

// Where one demuxed PCM packet lands in the buffer of a whole audio track.
struct AudioPacketSpan {
    size_t firstFrame = 0;  // the packet's sample frames: [firstFrame, endFrame)
    size_t endFrame = 0;
    size_t offset = 0;      // bytes from the start of the buffer
    size_t bytes = 0;       // bytes to copy from the packet's start
};

// Places a packet that was read for `startFrame`, from the timestamp, duration and size the file
// gave it, all counted in sample frames of `frameBytes` bytes. The span keeps only whole frames
// and no more than the packet's duration (0: unknown, the size decides), so that it claims no
// frame that the packet does not fill. Throws, before anything may be copied, when the span
// would leave the buffer ("audio cache not large enough for loadAudio"), the duration is
// negative ("audio pkt duration < 0") or the span misses startFrame ("loaded audio pkt that
// didn't include selected frame").
AudioPacketSpan placeAudioPacket(int64_t pts, int64_t duration, int64_t size, size_t frameBytes, size_t startFrame,
                                 size_t bufferBytes);
