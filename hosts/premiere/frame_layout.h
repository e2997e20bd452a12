#pragma once

#include "platform/premiere_sdk/pr_types.h"

#include <cstdint>

namespace premiere_host {

// Lays out an 8-bit R G B A picture (top row first, rows packed) the way the host's frame buffers
// hold `format`: B G R A rows from the bottom up, with 8-bit channels or 16-bit ones from 0 to
// 32768. False for a format the host does not render.
bool layOutPicture(const uint8_t* rgba, int width, int height, prPixelFormat format, char* pixels, int32_t rowBytes);
// The same for rows firstRow to firstRow + rows - 1 of a picture `height` rows tall, given packed
// in rgba: each goes to its own place in the frame buffer.
bool layOutRows(const uint8_t* rgba, int width, int height, int firstRow, int rows, prPixelFormat format,
                char* pixels, int32_t rowBytes);

} // namespace premiere_host
