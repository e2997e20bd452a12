/*
 * Keeps a whole PCM track in one zeroed buffer, loaded on demand. get walks the requested frames,
 * asking for the end of the loaded range that holds each one. A frame not yet loaded goes to the
 * loader, and the range it returns is merged into the map of loaded ranges, which is keyed by
 * range end.
 */
#include "movie/sample_cache.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

size_t trackBytes(size_t numFrames, size_t frameBytes)
{
    // Dividing rather than multiplying catches the overflow before it happens.
    if (frameBytes != 0 && numFrames > std::numeric_limits<size_t>::max() / frameBytes)
        throw std::runtime_error("audio track too large for the sample cache");
    return numFrames * frameBytes;
}

} // namespace

SampleCache::SampleCache(size_t numFrames, size_t frameBytes, const Loader& loader)
    : numFrames_(numFrames),
      loader_(loader),
      bytes_(trackBytes(numFrames, frameBytes), 0),
      frameBytes_(frameBytes),
      loaded_{{numFrames, numFrames}}
{
}

const uint8_t* SampleCache::get(std::pair<size_t, size_t> range) const
{
    const auto [first, last] = range;
    if (first >= last || last > numFrames_)
        throw std::runtime_error("attempt to read past end of audio");
    size_t pos = first;
    do {
        // Each step lands just past a loaded range; with [0,10) loaded and [5,30) asked, pos goes
        // 5, 10, then the end of whatever the loader fills.
        pos = getEndOfLoadedRangeIncluding(pos);
    } while (pos < last);
    return bytes_.data() + first * frameBytes_;
}

size_t SampleCache::getEndOfLoadedRangeIncluding(size_t frame) const
{
    const auto holder = loaded_.upper_bound(frame);  // the smallest end above frame
    if (holder != loaded_.end() && holder->second <= frame)
        return holder->first;
    const std::pair<size_t, size_t> range = loader_(frame, bytes_.data(), bytes_.size());
    // A range that misses the frame would make the caller ask again for ever; one beyond the
    // track would break the map's end marker.
    if (range.first > frame || range.second <= frame || range.second > numFrames_)
        throw std::runtime_error("loaded audio pkt that didn't include selected frame");
    return amalgamateAndReturnEnd(range);
}

size_t SampleCache::amalgamateAndReturnEnd(std::pair<size_t, size_t> range) const
{
    const auto [start, end] = range;
    size_t newStart = start;
    if (const auto a = loaded_.lower_bound(start); a != loaded_.end())
        newStart = std::min(start, a->second);
    size_t newEnd = end;
    if (const auto b = loaded_.lower_bound(end); b != loaded_.end() && end >= b->second)
        newEnd = b->first;
    // With [0,10) and the marker at 100, loading [10,20) gives newStart 0 and newEnd 20, erases
    // key 10 and stores 20→0.
    loaded_.erase(loaded_.lower_bound(newStart), loaded_.upper_bound(newEnd));
    loaded_.emplace(newEnd, newStart);
    return newEnd;
}
