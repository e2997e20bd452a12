/*
 * Owns the host's render worlds, each a block of zeroed pixels with a record describing it. Worlds
 * are keyed by the World's own address, which make() also writes into the record's host field, so
 * dispose(), relabel() and pixelFormat() find a world from any copy of its record.
 */
#include "hosts/after_effects/worlds.h"

namespace ae_host {

size_t bytesPerPixel(PF_PixelFormat format)
{
    switch (format) {
    case PF_PixelFormat_ARGB32:
        return 4;
    case PF_PixelFormat_ARGB64:
        return 8;
    case PF_PixelFormat_ARGB128:
        return 16;
    default:
        return 0;
    }
}

PF_EffectWorld* Worlds::make(A_long width, A_long height, PF_PixelFormat format, A_long rowPadding)
{
    const size_t pixelBytes = bytesPerPixel(format);
    if (pixelBytes == 0 || width < 0 || height < 0 || rowPadding < 0)
        return nullptr;
    auto world = std::make_unique<World>();
    // Width 10 in ARGB64 with padding 6 gives 86 bytes a row; a zero width or height leaves no
    // pixels and a null data pointer.
    const size_t rowBytes = size_t(width) * pixelBytes + size_t(rowPadding);
    world->format = format;
    world->pixels.assign(rowBytes * size_t(height), 0);
    world->record.width = width;
    world->record.height = height;
    world->record.rowbytes = A_long(rowBytes);
    world->record.data = world->pixels.empty() ? nullptr : world->pixels.data();
    world->record.hostWorld = world.get();
    PF_EffectWorld* record = &world->record;
    // The map takes ownership while the World stays where it is, so the returned record pointer
    // remains valid until dispose().
    worlds_.emplace(world.get(), std::move(world));
    return record;
}

bool Worlds::dispose(const PF_EffectWorld* world)
{
    // Erasing frees the World and its pixels; a null or unknown world erases nothing and answers
    // false.
    return world && worlds_.erase(world->hostWorld) > 0;
}

bool Worlds::relabel(const PF_EffectWorld* world, PF_PixelFormat format)
{
    const auto found = world ? worlds_.find(world->hostWorld) : worlds_.end();
    if (found == worlds_.end())
        return false;
    found->second->format = format;
    return true;
}

bool Worlds::pixelFormat(const PF_EffectWorld* world, PF_PixelFormat* format) const
{
    const auto found = world ? worlds_.find(world->hostWorld) : worlds_.end();
    if (found == worlds_.end())
        return false;
    *format = found->second->format;
    return true;
}

} // namespace ae_host
