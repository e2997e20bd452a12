/*
 * Generates deterministic 8-bit RGBA pictures. For each pixel, makeBenchPicture shifts the column
 * by 7 per frame and builds smooth gradient colours plus small noise from grain. It then overrides
 * them with flat discs or striped bars on a 160x120 cell grid, sets alpha from the row, and clamps
 * every channel through clampByte.
 */
#include "bench/bench_pictures.h"

#include <cmath>

namespace tessaro_bench {

namespace {

// Hashes a coordinate pair with 32-bit wrapping multiplies and xor-shifts, so the same (x, y)
// always yields the same value.
uint32_t grain(uint32_t x, uint32_t y)
{
    uint32_t h = x * 0x9E3779B1u ^ y * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

uint8_t clampByte(int value) { return uint8_t(value < 0 ? 0 : value > 255 ? 255 : value); }

} // namespace

std::vector<uint8_t> makeBenchPicture(uint32_t width, uint32_t height, uint32_t frame)
{
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t column = 0; column < width; ++column) {
            // In later frames x can exceed width, so u goes above 1 and r above 255 before
            // clampByte clamps it.
            const uint32_t x = column + 7 * frame;
            const float u = float(x) / float(width);
            const float v = float(y) / float(height);
            const uint32_t n = grain(x, y);
            // n & 7 lies in 0..7, so noise lies in -4..3.
            const int noise = int(n & 7) - 4;
            int r = int(255.0f * u) + noise;
            int g = int(200.0f * v + 40.0f * std::sin(12.0f * u)) + noise;
            int b = int(128.0f + 100.0f * std::cos(7.0f * (u + v))) + noise;
            // Hard-edged shapes: a grid of discs and bars in flat colours.
            const uint32_t cellX = x % 160, cellY = y % 120;
            const int dx = int(cellX) - 80, dy = int(cellY) - 60;
            // A disc of radius 30 is centred at (80, 60) in each cell.
            if (dx * dx + dy * dy < 30 * 30) {
                r = 240;
                // Green steps with the cell column. For example, x = 500 is cell 3, giving 3 * 20
                // % 200 = 60 and g = 90.
                g = 30 + int((x / 160) * 20 % 200);
                b = 20;
            } else if (cellY > 100 && cellX < 60) {
                // In the bottom-left corner of each cell, the bar alternates between 250 and 10
                // every 7 pixels.
                r = g = b = (x / 7) % 2 ? 250 : 10;
            }
            // Alpha: a transparent band at the top, a soft ramp, then opaque.
            const float band = v * 8.0f;
            // The top eighth of the rows has alpha 0, the next eighth ramps up, and the rest is
            // 255. For example, at height 1080 and y = 200, band is about 1.48, giving int(0.48 *
            // 255) = 122.
            const int alpha = band < 1.0f ? 0 : band < 2.0f ? int((band - 1.0f) * 255.0f) : 255;
            uint8_t* pixel = &rgba[(size_t(y) * width + column) * 4];
            pixel[0] = clampByte(r);
            pixel[1] = clampByte(g);
            pixel[2] = clampByte(b);
            pixel[3] = clampByte(alpha);
        }
    return rgba;
}

} // namespace tessaro_bench
