#pragma once

#include "platform/premiere_sdk/pr_types.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

namespace premiere_host {

// The host's memory for plug-ins: pointer blocks and handles, each tracked from allocation to
// disposal so that a test sees every block a plug-in keeps. Blocks never move and are aligned for
// any type. Any thread may call.
class MemoryManager {
public:
    MemoryManager() = default;
    // Frees what plug-ins left behind (a test has had its chance to see it).
    ~MemoryManager();
    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

    prPtr newPtr(uint32_t byteCount, bool clear);
    // False for a pointer the host did not hand out (or already took back); nothing is freed then.
    bool disposePtr(prPtr block);
    prHandle newHandle(uint32_t byteCount);
    bool disposeHandle(prHandle handle);
    bool lockHandle(prHandle handle);
    bool unlockHandle(prHandle handle);

    size_t blocksInUse() const;
    size_t handlesInUse() const;
    size_t bytesInUse() const;
    // Disposals and lock changes of blocks the host never handed out, or took back already.
    size_t strayCalls() const;

private:
    struct Block {
        size_t size;
        int locks = 0;
    };
    static char* allocate(size_t byteCount, bool clear);
    static void release(char* block);

    mutable std::mutex mutex_;
    std::map<char*, Block> blocks_;
    std::map<char**, Block> handles_;  // the master pointer's cell, holding the block
    size_t strayCalls_ = 0;
};

} // namespace premiere_host
