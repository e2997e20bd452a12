#pragma once

#include "platform/after_effects_sdk/aegp_suites.h"

// One lock of a host memory handle, given back by `unlock` or, failing that, by the destructor
// (whose unlock error nobody hears).
class HandleLock {
public:
    HandleLock(const AEGP_MemorySuite1& memory, AEGP_MemHandle handle);
    ~HandleLock();
    HandleLock(const HandleLock&) = delete;
    HandleLock& operator=(const HandleLock&) = delete;

    // The lock's own result.
    A_Err error() const { return error_; }
    // The locked bytes; null when the lock failed or the host gave no address.
    void* address() const { return address_; }
    // Answers the unlock's result; 0 when nothing is locked. Later calls do nothing.
    A_Err unlock();

private:
    const AEGP_MemorySuite1& memory_;
    AEGP_MemHandle handle_;
    void* address_ = nullptr;
    A_Err error_;
    bool locked_;
};
