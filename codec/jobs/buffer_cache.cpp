/*
 * Keeps a process-wide pool of at most kMaxEntries byte buffers, handed out by pointer and marked
 * in use until freeBuffer. getBuffer takes the first free buffer that is large enough. Failing
 * that, it appends a new entry while room remains, and otherwise grows the first free entry. Every
 * method holds one mutex.
 */
#include "codec/jobs/buffer_cache.h"

#include "platform/memory/huge_pages.h"

#include <stdexcept>

namespace tessaro {

BufferCache g_bufCache;

// The reserve keeps push_back from reallocating, so pointers already handed out stay valid.
BufferCache::BufferCache() { entries_.reserve(kMaxEntries); }

std::vector<uint8_t>* BufferCache::getBuffer(size_t iSizeBytes)
{
    if (iSizeBytes == 0)
        throw std::invalid_argument("BufferCache::getBuffer: a buffer of 0 bytes");
    std::lock_guard lock(mutex_);
    BufCacheEntry* firstFree = nullptr;
    for (BufCacheEntry& entry : entries_) {
        if (entry.inUse)
            continue;
        // First fit: a free buffer far larger than asked is still taken.
        if (entry.buffer.size() >= iSizeBytes) {
            entry.inUse = true;
            return &entry.buffer;
        }
        if (!firstFree)
            firstFree = &entry;
    }
    if (entries_.size() < kMaxEntries) {
        // Within the reserved room: appending moves no entry.
        entries_.push_back(BufCacheEntry{{}, true});
        memory::resizeOnHugePages(entries_.back().buffer, iSizeBytes);
        return &entries_.back().buffer;
    }
    // With every entry made and all in use, the pool throws instead of waiting.
    if (!firstFree)
        throw std::runtime_error("frame buffer pool exhausted");
    // A free entry's memory belongs to nobody, so it may grow; the entry itself stays in place.
    memory::resizeOnHugePages(firstFree->buffer, iSizeBytes);
    firstFree->inUse = true;
    return &firstFree->buffer;
}

void BufferCache::freeBuffer(std::vector<uint8_t>* buffer)
{
    std::lock_guard lock(mutex_);
    for (BufCacheEntry& entry : entries_)
        if (&entry.buffer == buffer && entry.inUse) {
            entry.inUse = false;
            return;
        }
    throw std::invalid_argument("BufferCache::freeBuffer: not a buffer in use from this pool");
}

size_t BufferCache::entries() const
{
    std::lock_guard lock(mutex_);
    return entries_.size();
}

size_t BufferCache::entriesInUse() const
{
    std::lock_guard lock(mutex_);
    size_t inUse = 0;
    for (const BufCacheEntry& entry : entries_)
        inUse += entry.inUse ? 1 : 0;
    return inUse;
}

} // namespace tessaro
