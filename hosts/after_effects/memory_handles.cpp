/*
 * Keeps the host's memory handles as blocks in a map keyed by an invented handle number. Each
 * block is a malloc'd buffer with a name, owner, size and lock count. create and hostHandle both
 * go through insert. lock hands out the block's current address, and the last unlock calls
 * relocate. Plug-in operations look handles up through find, which notes unknown ones as misuses
 * in the CallRecord. The host-side accessors use at instead and throw.
 */
#include "hosts/after_effects/memory_handles.h"

#include "hosts/after_effects/call_record.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace ae_host {

namespace {

// Fill byte both for buffers about to be freed and for new ones not asked to be cleared.
constexpr unsigned char kPoison = 0xDD;

unsigned char* allocateBlock(AEGP_MemSize size)
{
    // Never empty, so that every handle has an address of its own.
    auto* bytes = static_cast<unsigned char*>(std::malloc(size ? size : 1));
    if (!bytes)
        throw std::bad_alloc();
    return bytes;
}

void releaseBlock(unsigned char* bytes, AEGP_MemSize size)
{
    // The bytes are overwritten before free, so a stale pointer that still reads finds the poison
    // byte rather than the old contents.
    std::memset(bytes, kPoison, size);
    std::free(bytes);
}

uintptr_t key(AEGP_MemHandle handle)
{
    return reinterpret_cast<uintptr_t>(handle);
}

} // namespace

MemoryHandles::MemoryHandles(CallRecord& record) : record_(record) {}

MemoryHandles::~MemoryHandles()
{
    for (auto& [handle, block] : blocks_)
        releaseBlock(block.bytes, block.size);
}

MemoryHandles::Block* MemoryHandles::find(AEGP_MemHandle handle, const char* operation) const
{
    const auto found = blocks_.find(key(handle));
    // const_cast lets the const size() share this lookup; the map itself is not changed here.
    if (found != blocks_.end())
        return const_cast<Block*>(&found->second);
    record_.noteMisuse(std::string(operation) + " of a handle the host does not hold");
    return nullptr;
}

A_Err MemoryHandles::create(AEGP_PluginID owner, const char* name, AEGP_MemSize size, AEGP_MemFlag flags,
                            AEGP_MemHandle* handle)
{
    if (!handle || !name)
        return A_Err_STRUCT;
    *handle = nullptr;
    // Without an owner check, every plug-in id is accepted.
    if (mayOwn_ && !mayOwn_(owner)) {
        record_.noteMisuse("memory asked for under plug-in id " + std::to_string(owner) + ", which the host never gave");
        return A_Err_PARAMETER;
    }
    Block& block = insert(owner, name, size, handle);
    // Only `size` bytes are filled; a zero-size request still gets one byte from allocateBlock,
    // left as malloc gave it.
    std::memset(block.bytes, (flags & AEGP_MemFlag_CLEAR) ? 0 : kPoison, size);
    return A_Err_NONE;
}

MemoryHandles::Block& MemoryHandles::insert(AEGP_PluginID owner, const std::string& name, AEGP_MemSize size,
                                            AEGP_MemHandle* handle)
{
    // Handle numbers start at 0x10000, step by 0x10 and never go back, so the third handle is
    // 0x10020 and a freed number never returns.
    const uintptr_t id = nextHandle_;
    nextHandle_ += 0x10;
    // The id is always new, so emplace always inserts.
    Block& block = blocks_.emplace(id, Block{name, owner, size, allocateBlock(size)}).first->second;
    *handle = reinterpret_cast<AEGP_MemHandle>(id);
    return block;
}

A_Err MemoryHandles::free(AEGP_MemHandle handle)
{
    Block* block = find(handle, "free");
    if (!block)
        return A_Err_PARAMETER;
    // The bytes are released before the entry is erased, because erasing destroys the Block that
    // holds the pointer. Locks are not checked here.
    releaseBlock(block->bytes, block->size);
    blocks_.erase(key(handle));
    return A_Err_NONE;
}

A_Err MemoryHandles::lock(AEGP_MemHandle handle, void** address)
{
    if (!address)
        return A_Err_STRUCT;
    *address = nullptr;
    Block* block = find(handle, "lock");
    if (!block)
        return A_Err_PARAMETER;
    // Locks nest: two locks need two unlocks before the bytes move.
    ++block->locks;
    *address = block->bytes;
    return A_Err_NONE;
}

A_Err MemoryHandles::unlock(AEGP_MemHandle handle)
{
    Block* block = find(handle, "unlock");
    if (!block)
        return A_Err_PARAMETER;
    if (block->locks == 0) {
        record_.noteMisuse("unlock of " + block->name + ", which was not locked");
        return A_Err_PARAMETER;
    }
    // Only the unlock that brings the count to zero moves the bytes, so an address from lock stays
    // valid while any lock is held.
    if (--block->locks == 0)
        relocate(*block);
    return A_Err_NONE;
}

void MemoryHandles::relocate(Block& block)
{
    unsigned char* moved = allocateBlock(block.size);
    // The copy is taken before the old buffer is poisoned and freed.
    std::memcpy(moved, block.bytes, block.size);
    releaseBlock(block.bytes, block.size);
    block.bytes = moved;
    ++moves_;
}

A_Err MemoryHandles::size(AEGP_MemHandle handle, AEGP_MemSize* size) const
{
    if (!size)
        return A_Err_STRUCT;
    const Block* block = find(handle, "size");
    if (!block)
        return A_Err_PARAMETER;
    *size = block->size;
    return A_Err_NONE;
}

A_Err MemoryHandles::resize(AEGP_MemHandle handle, AEGP_MemSize size)
{
    Block* block = find(handle, "resize");
    if (!block)
        return A_Err_PARAMETER;
    // Refused while locked, so an address handed out by lock never changes underneath a holder.
    if (block->locks > 0) {
        record_.noteMisuse("resize of " + block->name + " while it is locked");
        return A_Err_PARAMETER;
    }
    unsigned char* resized = allocateBlock(size);
    // The new buffer is poisoned, then the shorter length is copied. Growing 8 bytes to 12 keeps 8
    // and leaves 4 poison bytes; shrinking to 4 keeps the first 4.
    std::memset(resized, kPoison, size);
    std::memcpy(resized, block->bytes, std::min(size, block->size));
    releaseBlock(block->bytes, block->size);
    block->bytes = resized;
    block->size = size;
    return A_Err_NONE;
}

AEGP_MemHandle MemoryHandles::hostHandle(AEGP_PluginID owner, const std::string& name, const std::string& bytes)
{
    AEGP_MemHandle handle = nullptr;
    // Goes straight to insert, with no owner check and no flags; the given bytes fill the block
    // exactly.
    Block& block = insert(owner, name, AEGP_MemSize(bytes.size()), &handle);
    std::memcpy(block.bytes, bytes.data(), bytes.size());
    return handle;
}

std::string MemoryHandles::bytes(AEGP_MemHandle handle) const
{
    // at throws std::out_of_range for an unknown handle, and no misuse is noted.
    const Block& block = blocks_.at(key(handle));
    return std::string(reinterpret_cast<const char*>(block.bytes), block.size);
}

bool MemoryHandles::exists(AEGP_MemHandle handle) const
{
    return blocks_.count(key(handle)) > 0;
}

int MemoryHandles::lockCount(AEGP_MemHandle handle) const
{
    return blocks_.at(key(handle)).locks;
}

std::string MemoryHandles::name(AEGP_MemHandle handle) const
{
    return blocks_.at(key(handle)).name;
}

std::vector<AEGP_MemHandle> MemoryHandles::handles() const
{
    std::vector<AEGP_MemHandle> handles;
    for (const auto& [handle, block] : blocks_)
        handles.push_back(reinterpret_cast<AEGP_MemHandle>(handle));
    return handles;
}

// Counts handles with at least one lock, not the locks themselves.
size_t MemoryHandles::locked() const
{
    size_t count = 0;
    for (const auto& [handle, block] : blocks_)
        count += block.locks > 0 ? 1 : 0;
    return count;
}

std::vector<std::string> MemoryHandles::liveHandles() const
{
    std::vector<std::string> handles;
    for (const auto& [handle, block] : blocks_)
        handles.push_back(block.name + " (" + std::to_string(block.size) + " bytes, " + std::to_string(block.locks) +
                          " locks)");
    return handles;
}

} // namespace ae_host
