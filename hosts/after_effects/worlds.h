#pragma once

#include "platform/after_effects_sdk/pf_records.h"

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

namespace ae_host {

// Bytes of one pixel of a world's format; 0 for a format the host does not make.
size_t bytesPerPixel(PF_PixelFormat format);

// The worlds the host renders into: top row first, rows of rowPadding extra bytes. A world is known
// by its record's host field, so a copy of the record (as the world suite hands out) is the same
// world.
class Worlds {
public:
    // Null for a format the host does not make or a side below 0.
    PF_EffectWorld* make(A_long width, A_long height, PF_PixelFormat format, A_long rowPadding = 0);
    // False for a world the host does not hold.
    bool dispose(const PF_EffectWorld* world);
    // The world suite reports `format` for the world from now on, as for a world rendered in a
    // format of the host's own; its pixels stay as they are. False for a world the host does not
    // hold.
    bool relabel(const PF_EffectWorld* world, PF_PixelFormat format);
    // False for a world the host does not hold.
    bool pixelFormat(const PF_EffectWorld* world, PF_PixelFormat* format) const;
    size_t live() const { return worlds_.size(); }

private:
    struct World {
        PF_EffectWorld record{};
        PF_PixelFormat format;
        std::vector<unsigned char> pixels;
    };

    std::map<const void*, std::unique_ptr<World>> worlds_;
};

} // namespace ae_host
