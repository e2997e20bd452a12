#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A frame as the simulated host renders it: pixels in one of the six host layouts.
struct HostFrame {
    uint32_t format = 0;
    int width = 0;
    int height = 0;
    size_t rowBytes = 0;
    std::vector<uint8_t> pixels;
};

// Lays out an 8-bit RGBA picture (top row first, rows packed) the way the host whose format code
// is `format` holds its frames: Premiere Pro B G R A bottom-up, After Effects A R G B top-down;
// 8-bit, 16-bit (0..32768) or float (0..1) channels. Throws for any other code.
void toHostFrame(const uint8_t* rgba, int width, int height, uint32_t format, HostFrame& frame);
