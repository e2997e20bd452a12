#pragma once

#include "platform/after_effects_sdk/ae_types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ae_host {

class CallRecord;

// The host's memory handles. A handle's bytes move to a new block whenever its last lock is
// released, and the old block is overwritten and freed: a pointer kept past an unlock then reads
// garbage, and AddressSanitizer reports it as a use after free. Handles are never reused, so a
// freed or made-up handle is recognised and refused.
class MemoryHandles {
public:
    explicit MemoryHandles(CallRecord& record);
    ~MemoryHandles();
    MemoryHandles(const MemoryHandles&) = delete;
    MemoryHandles& operator=(const MemoryHandles&) = delete;

    // Only owners that `mayOwn` accepts get memory (the ids the host gave out).
    void setOwnerCheck(std::function<bool(AEGP_PluginID)> mayOwn) { mayOwn_ = std::move(mayOwn); }

    A_Err create(AEGP_PluginID owner, const char* name, AEGP_MemSize size, AEGP_MemFlag flags, AEGP_MemHandle* handle);
    // A locked handle may be freed.
    A_Err free(AEGP_MemHandle handle);
    A_Err lock(AEGP_MemHandle handle, void** address);
    A_Err unlock(AEGP_MemHandle handle);
    A_Err size(AEGP_MemHandle handle, AEGP_MemSize* size) const;
    A_Err resize(AEGP_MemHandle handle, AEGP_MemSize size);

    // The host's own side, without locking.
    AEGP_MemHandle hostHandle(AEGP_PluginID owner, const std::string& name, const std::string& bytes);
    std::string bytes(AEGP_MemHandle handle) const;
    bool exists(AEGP_MemHandle handle) const;
    int lockCount(AEGP_MemHandle handle) const;
    std::string name(AEGP_MemHandle handle) const;

    size_t live() const { return blocks_.size(); }
    std::vector<AEGP_MemHandle> handles() const;
    size_t locked() const;
    // "name (size bytes, N locks)" for every live handle.
    std::vector<std::string> liveHandles() const;
    int moves() const { return moves_; }

private:
    struct Block {
        std::string name;
        AEGP_PluginID owner;
        AEGP_MemSize size;
        unsigned char* bytes;
        int locks = 0;
    };

    Block& insert(AEGP_PluginID owner, const std::string& name, AEGP_MemSize size, AEGP_MemHandle* handle);
    Block* find(AEGP_MemHandle handle, const char* operation) const;
    void relocate(Block& block);

    CallRecord& record_;
    std::function<bool(AEGP_PluginID)> mayOwn_;
    std::map<uintptr_t, Block> blocks_;
    uintptr_t nextHandle_ = 0x10000;
    int moves_ = 0;
};

} // namespace ae_host
