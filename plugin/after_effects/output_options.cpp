#include "plugin/after_effects/output_options.h"

#include "codec_registration/codec_registry.h"

OutputOptions::OutputOptions() : OutputOptions(CodecRegistry::details()) {}

OutputOptions::OutputOptions(const CodecDetails& details)
    : subType(details.defaultSubType), quality(details.quality.defaultQuality)
{
}

OutputOptionsPtr OutputOptionsHandleWrapper::wrap(const AEGP_SuiteHandler& suites, AEIO_OutSpecH outSpec)
{
    void* optionsHandle = nullptr;
    if (suites.IOOutSuite4()->AEGP_GetOutSpecOptionsHandle(outSpec, &optionsHandle) != A_Err_NONE || !optionsHandle)
        return {};
    const AEGP_MemorySuite1* memory = suites.MemorySuite1();
    const auto handle = static_cast<AEGP_MemHandle>(optionsHandle);
    // Made before the lock, so that nothing can fail between locking and holding the unlock.
    OutputOptionsHandleWrapper release([memory, handle] { memory->AEGP_UnlockMemHandle(handle); });
    void* address = nullptr;
    if (memory->AEGP_LockMemHandle(handle, &address) != A_Err_NONE)
        return {};
    if (!address) {
        // Locked, yet nothing to hold: give the lock back now.
        release(nullptr);
        return {};
    }
    return OutputOptionsPtr(static_cast<OutputOptions*>(address), std::move(release));
}
