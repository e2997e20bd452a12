/*
 * Reads the output spec's file path as UTF-8. The host hands back a UTF-16 memory handle, which is
 * sized, locked, copied into a zero-terminated buffer and freed, with errors passed back through
 * the caller's `err`.
 */
#include "plugin/after_effects/output_path.h"

#include "plugin/after_effects/handle_lock.h"

#include "codec_registration/sdk_string_convert.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The units up to the first zero or the end of the block, whichever comes first.
std::string utf16Text(const void* bytes, AEGP_MemSize size)
{
    // One unit more than the block's whole units stays zero, so the text always ends and an odd
    // trailing byte is dropped; a 7-byte block gives 4 units, 3 copied, the last zero.
    std::vector<uint16_t> units(size / sizeof(uint16_t) + 1, 0);
    std::memcpy(units.data(), bytes, (units.size() - 1) * sizeof(uint16_t));
    return SDKStringConvert::to_string(units.data());
}

} // namespace

std::string outputFilePath(const AEGP_SuiteHandler& suites, AEIO_OutSpecH outSpec, A_Err& err)
{
    AEGP_MemHandle pathHandle = nullptr;
    A_Boolean fileReserved = 0;
    if (!err)
        err = suites.IOOutSuite4()->AEGP_GetOutSpecFilePath(outSpec, &pathHandle, &fileReserved);
    // Without a handle there is nothing to free.
    if (!pathHandle)
        return {};
    const AEGP_MemorySuite1& memory = *suites.MemorySuite1();
    std::string path;
    AEGP_MemSize size = 0;
    if (!err)
        err = memory.AEGP_GetMemHandleSize(pathHandle, &size);
    if (!err) {
        HandleLock lock(memory, pathHandle);
        err = lock.error();
        if (!err && lock.address())
            path = utf16Text(lock.address(), size);
        if (!err)
            err = lock.unlock();
    }
    // Freed even when sizing or locking failed; its error counts only when nothing failed before.
    const A_Err freed = memory.AEGP_FreeMemHandle(pathHandle);
    if (!err)
        err = freed;
    return path;
}
