#pragma once

// The process-wide pool of byte buffers from which encoder jobs take the space for each coded
// frame. Entries are only ever appended, up to the room reserved when the pool is made, so an
// entry never moves while its buffer is in use; buffers never shrink.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace tessaro {

struct BufCacheEntry {
    std::vector<uint8_t> buffer;
    bool inUse = false;
};

class BufferCache {
public:
    static constexpr size_t kMaxEntries = 256;

    BufferCache();
    BufferCache(const BufferCache&) = delete;
    BufferCache& operator=(const BufferCache&) = delete;

    // A buffer of at least iSizeBytes bytes (at least 1), now in use: the first free entry large
    // enough, else a new entry of exactly that many zero bytes. Once the pool is full, the first
    // free entry is grown instead; when all of them are in use, throws std::runtime_error "frame
    // buffer pool exhausted". std::invalid_argument for 0 bytes.
    std::vector<uint8_t>* getBuffer(size_t iSizeBytes);
    // Gives back a buffer that getBuffer handed out; std::invalid_argument for any other.
    void freeBuffer(std::vector<uint8_t>* buffer);

    // Entries in the pool, and those of them in use.
    size_t entries() const;
    size_t entriesInUse() const;

private:
    mutable std::mutex mutex_;
    std::vector<BufCacheEntry> entries_;
};

// Shared by every encoder job of the process.
extern BufferCache g_bufCache;

// A buffer taken from a pool and given back when the holder goes or lets it go: on every path,
// exceptions included.
class PooledBuffer {
public:
    PooledBuffer() = default;
    PooledBuffer(BufferCache& pool, size_t sizeBytes) : pool_(&pool), buffer_(pool.getBuffer(sizeBytes)) {}
    ~PooledBuffer() { release(); }
    PooledBuffer(PooledBuffer&& other) noexcept : pool_(other.pool_), buffer_(other.buffer_)
    {
        other.buffer_ = nullptr;
    }
    PooledBuffer& operator=(PooledBuffer&& other) noexcept
    {
        if (this != &other) {
            release();
            pool_ = other.pool_;
            buffer_ = other.buffer_;
            other.buffer_ = nullptr;
        }
        return *this;
    }
    PooledBuffer(const PooledBuffer&) = delete;
    PooledBuffer& operator=(const PooledBuffer&) = delete;

    explicit operator bool() const { return buffer_ != nullptr; }
    uint8_t* data() const { return buffer_->data(); }

    void release() noexcept
    {
        if (buffer_)
            pool_->freeBuffer(buffer_);
        buffer_ = nullptr;
    }

private:
    BufferCache* pool_ = nullptr;
    std::vector<uint8_t>* buffer_ = nullptr;
};

} // namespace tessaro
