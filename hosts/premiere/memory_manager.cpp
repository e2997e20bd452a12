/*
 * Gives plug-ins aligned blocks and handles and records each in a map, under one mutex, from
 * creation to disposal, so the counters can report what is still held. Allocating and freeing
 * happen outside the lock; only the bookkeeping is guarded. A handle is a separately allocated
 * cell that holds the block's address, and that cell is the key it is recorded under.
 */
#include "hosts/premiere/memory_manager.h"

#include <cstring>
#include <new>

namespace premiere_host {

namespace {
constexpr std::align_val_t kAlignment{alignof(std::max_align_t)};
}

MemoryManager::~MemoryManager()
{
    // Runs without the mutex, so no other thread may still be calling; every block and handle cell
    // still recorded is freed here.
    for (auto& [block, info] : blocks_)
        release(block);
    for (auto& [cell, info] : handles_) {
        release(*cell);
        delete cell;
    }
}

char* MemoryManager::allocate(size_t byteCount, bool clear)
{
    // Every block is distinct, even an empty one.
    auto* block = static_cast<char*>(::operator new(byteCount ? byteCount : 1, kAlignment, std::nothrow));
    if (block && clear)
        std::memset(block, 0, byteCount);
    return block;
}

void MemoryManager::release(char* block)
{
    ::operator delete(block, kAlignment);
}

prPtr MemoryManager::newPtr(uint32_t byteCount, bool clear)
{
    char* block = allocate(byteCount, clear);
    if (!block)
        return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    blocks_.emplace(block, Block{byteCount});
    return block;
}

bool MemoryManager::disposePtr(prPtr block)
{
    if (!block)
        return true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Unknown pointers, including ones already disposed, are counted and left alone, so
        // disposing twice frees nothing a second time.
        if (!blocks_.erase(block)) {
            ++strayCalls_;
            return false;
        }
    }
    release(block);
    return true;
}

prHandle MemoryManager::newHandle(uint32_t byteCount)
{
    char* block = allocate(byteCount, false);
    // The cell is made only once the block exists. If either allocation fails, release frees the
    // block (deleting null does nothing) and the caller gets null.
    auto* cell = block ? new (std::nothrow) char*(block) : nullptr;
    if (!cell) {
        release(block);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    handles_.emplace(cell, Block{byteCount});
    return cell;
}

bool MemoryManager::disposeHandle(prHandle handle)
{
    if (!handle)
        return true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!handles_.erase(handle)) {
            ++strayCalls_;
            return false;
        }
    }
    // Both the block and its cell are freed, whatever locks are still counted on the handle.
    release(*handle);
    delete handle;
    return true;
}

bool MemoryManager::lockHandle(prHandle handle)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = handles_.find(handle);
    if (found == handles_.end()) {
        ++strayCalls_;
        return false;
    }
    ++found->second.locks;
    return true;
}

bool MemoryManager::unlockHandle(prHandle handle)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = handles_.find(handle);
    // An unlock with no lock outstanding counts as stray, so the count never drops below zero.
    // Locks pin nothing, since blocks never move anyway.
    if (found == handles_.end() || found->second.locks == 0) {
        ++strayCalls_;
        return false;
    }
    --found->second.locks;
    return true;
}

size_t MemoryManager::blocksInUse() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return blocks_.size();
}

size_t MemoryManager::handlesInUse() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return handles_.size();
}

size_t MemoryManager::bytesInUse() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    size_t bytes = 0;
    // Sums the sizes that were asked for, so an empty block counts zero bytes although one byte
    // was allocated.
    for (const auto& [block, info] : blocks_)
        bytes += info.size;
    for (const auto& [cell, info] : handles_)
        bytes += info.size;
    return bytes;
}

size_t MemoryManager::strayCalls() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return strayCalls_;
}

} // namespace premiere_host
