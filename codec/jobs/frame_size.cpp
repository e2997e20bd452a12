#include "codec/jobs/frame_size.h"

#include "codec/jobs/packed_frame.h"

namespace tessaro {

uint32_t requireCodedFrameSize(const FrameDef& frameDef)
{
    // A width or height below 1 is an empty picture, which has no coded frame size either.
    const unsigned width = frameDef.width > 0 ? unsigned(frameDef.width) : 0;
    const unsigned height = frameDef.height > 0 ? unsigned(frameDef.height) : 0;
    unsigned unpacked = 0;
    unsigned packed = 0;
    TessaroCompressGetBufferSizes(width, height, true, 0, 0, unpacked, packed, true);
    return unpacked;
}

} // namespace tessaro
