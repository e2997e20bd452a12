/*
 * Ties one host lock to at most one unlock; locked_ makes sure that unlock and the destructor hand
 * the handle back only once between them.
 */
#include "plugin/after_effects/handle_lock.h"

HandleLock::HandleLock(const AEGP_MemorySuite1& memory, AEGP_MemHandle handle)
    : memory_(memory), handle_(handle), error_(memory.AEGP_LockMemHandle(handle, &address_)), locked_(error_ == A_Err_NONE)
{
    // A failed lock reports no address.
    if (!locked_)
        address_ = nullptr;
}

HandleLock::~HandleLock()
{
    unlock();
}

A_Err HandleLock::unlock()
{
    if (!locked_)
        return A_Err_NONE;
    locked_ = false;
    address_ = nullptr;
    return memory_.AEGP_UnlockMemHandle(handle_);
}
