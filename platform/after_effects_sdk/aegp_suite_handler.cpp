/*
 * Hands out host suites through the basic suite, acquiring each one on its first request and
 * caching it in the slot named by Slot. kSuiteNames gives the name and version passed to
 * AcquireSuite for each slot, so its order has to match the Slot enum. acquire also appends each
 * newly acquired slot to order_ and counts it in acquired_. The destructor walks that record
 * backwards to release the suites.
 */
#include "platform/after_effects_sdk/aegp_suite_handler.h"

namespace {

// Name and version that identify one suite to AcquireSuite and ReleaseSuite.
struct SuiteName {
    const char* name;
    int32_t version;
};

// By slot.
constexpr SuiteName kSuiteNames[] = {
    {kAEGPRegisterSuite, kAEGPRegisterSuiteVersion6}, {kAEGPUtilitySuite, kAEGPUtilitySuiteVersion7},
    {kPFANSISuite, kPFANSISuiteVersion1},             {kAEGPIOOutSuite, kAEGPIOOutSuiteVersion7},
    {kAEGPMemorySuite, kAEGPMemorySuiteVersion1},
};

} // namespace

AEGP_SuiteHandler::AEGP_SuiteHandler(const SPBasicSuite* basicSuite) : basicSuite_(basicSuite) {}

AEGP_SuiteHandler::~AEGP_SuiteHandler()
{
    // Pops order_ from the top, so the suite acquired last is released first; slots that were
    // never acquired are never released.
    while (acquired_ > 0) {
        const SuiteName& suite = kSuiteNames[order_[--acquired_]];
        basicSuite_->ReleaseSuite(suite.name, suite.version);
    }
}

const void* AEGP_SuiteHandler::acquire(Slot slot) const
{
    // A cached table is returned without calling the host, so repeated accessor calls cost one
    // acquire in all.
    if (suites_[slot])
        return suites_[slot];
    // ReleaseSuite is required up front so that every suite acquired here can later be released by
    // the destructor.
    if (!basicSuite_ || !basicSuite_->AcquireSuite || !basicSuite_->ReleaseSuite)
        throw A_Err(A_Err_MISSING_SUITE);
    const void* suite = nullptr;
    if (basicSuite_->AcquireSuite(kSuiteNames[slot].name, kSuiteNames[slot].version, &suite) != kSPNoError || !suite)
        throw A_Err(A_Err_MISSING_SUITE);
    // Both the cache and the release order are written only after a successful acquire, so a
    // refused suite leaves nothing to release.
    suites_[slot] = suite;
    order_[acquired_++] = slot;
    return suite;
}

const AEGP_RegisterSuite6* AEGP_SuiteHandler::RegisterSuite5() const
{
    return static_cast<const AEGP_RegisterSuite6*>(acquire(kRegister));
}

const AEGP_UtilitySuite7* AEGP_SuiteHandler::UtilitySuite3() const
{
    return static_cast<const AEGP_UtilitySuite7*>(acquire(kUtility));
}

const PF_ANSICallbacksSuite1* AEGP_SuiteHandler::ANSICallbacksSuite1() const
{
    return static_cast<const PF_ANSICallbacksSuite1*>(acquire(kANSI));
}

const AEGP_IOOutSuite7* AEGP_SuiteHandler::IOOutSuite4() const
{
    return static_cast<const AEGP_IOOutSuite7*>(acquire(kIOOut));
}

const AEGP_MemorySuite1* AEGP_SuiteHandler::MemorySuite1() const
{
    return static_cast<const AEGP_MemorySuite1*>(acquire(kMemory));
}
