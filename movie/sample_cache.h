#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

// The whole of a PCM track in one buffer, filled on demand: a range once loaded is never read
// from the file again. Frame f starts at byte f * frameBytes.
//
// The loading members are const to their callers but fill the buffer and the map of loaded
// ranges; like the reader that owns it, a cache belongs to one thread at a time.
class SampleCache {
public:
    // Loads at least `startFrame` into the whole-track buffer and returns the half-open frame
    // range it filled.
    using Loader = std::function<std::pair<size_t, size_t>(size_t startFrame, uint8_t* buffer, size_t bufferBytes)>;

    // Allocates numFrames * frameBytes zero bytes; throws when that size does not fit in memory.
    SampleCache(size_t numFrames, size_t frameBytes, const Loader& loader);

    // The first byte of frame range.first, once every frame of [first, second) is loaded.
    // The range must lie within the track and must not be empty.
    const uint8_t* get(std::pair<size_t, size_t> range) const;
    // For a frame below numFrames(): the end of the loaded range holding it, loading it first
    // when it is not loaded yet.
    size_t getEndOfLoadedRangeIncluding(size_t frame) const;
    // Records [first, second) as loaded, joined with every range it overlaps or touches;
    // returns the end of the joined range.
    size_t amalgamateAndReturnEnd(std::pair<size_t, size_t> range) const;

    size_t numFrames() const { return numFrames_; }

private:
    size_t numFrames_;
    Loader loader_;
    mutable std::vector<uint8_t> bytes_;
    size_t frameBytes_;
    // Loaded ranges keyed by their end, with the start as value: disjoint and not touching. An
    // empty range keyed at numFrames_ stays until a load reaches the end, so every frame below
    // numFrames_ has a range with a larger end.
    mutable std::map<size_t, size_t> loaded_;
};
