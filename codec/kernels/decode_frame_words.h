#pragma once

// The coded frame as the decode passes read it: the bound buffer cut to the frame's own length
// (header word 9, in bytes). The buffer may hold older bytes behind the frame, and a damaged frame
// may point anywhere; every word past the frame or past the buffer reads as 0.

#include "codec/coded_frame/coded_frame_layout.h"
#include "codec/kernels/device_words.h"
#include "platform/metal/shading.h"

#include <algorithm>
#include <cstdint>

namespace tessaro::kernels {

inline DeviceWords codedFrameWords(const metal::device_buffer& buffer)
{
    const uint64_t frameBytes = DeviceWords(buffer).load(kHeaderCodedBytes);
    const uint64_t length = std::min<uint64_t>(buffer.length, frameBytes - frameBytes % 4);
    return DeviceWords(metal::device_buffer{buffer.contents, size_t(length)});
}

} // namespace tessaro::kernels
