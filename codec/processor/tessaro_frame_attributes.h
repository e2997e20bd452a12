#pragma once

#include <cstdint>

namespace tessaro {

// One picture handed to the processor, as the encoder job describes it.
struct TessaroFrameAttributes_t {
    uint32_t width = 0;          // pixels
    uint32_t height = 0;         // pixels
    uint32_t bytesPerPixel = 0;  // 8: 16-bit RGBA; 4 or 16: 8-bit RGBA at the start of each pixel row
    uint32_t quality = 0;        // 1 (coarsest) to 5
    bool hasAlpha = false;       // the coded frame carries an alpha layer
    bool opaqueAlpha = false;    // with hasAlpha: the layer says opaque everywhere, the picture's alpha unread
    bool reset = false;          // restart the count of encoded frames
};

} // namespace tessaro
