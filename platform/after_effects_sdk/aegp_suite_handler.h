// The host suites an output module uses, acquired on first use and released together.
#pragma once

#include "platform/after_effects_sdk/aegp_suites.h"
#include "platform/after_effects_sdk/pf_suites.h"
#include "platform/sp_basic/sp_basic_suite.h"

#include <cstdint>

// Each accessor acquires its suite through the basic suite the first time it is called and hands
// out the same table afterwards; the destructor releases every suite acquired, last first. A suite
// the host refuses (or a handler without a basic suite) makes the accessor throw the integer
// A_Err_MISSING_SUITE, not a std::exception. Accessor names are the ones modules are written
// against; the versions are those of the tables they return.
class AEGP_SuiteHandler {
public:
    explicit AEGP_SuiteHandler(const SPBasicSuite* basicSuite);
    ~AEGP_SuiteHandler();
    AEGP_SuiteHandler(const AEGP_SuiteHandler&) = delete;
    AEGP_SuiteHandler& operator=(const AEGP_SuiteHandler&) = delete;

    const AEGP_RegisterSuite6* RegisterSuite5() const;
    const AEGP_UtilitySuite7* UtilitySuite3() const;
    const PF_ANSICallbacksSuite1* ANSICallbacksSuite1() const;
    const AEGP_IOOutSuite7* IOOutSuite4() const;
    const AEGP_MemorySuite1* MemorySuite1() const;

    const SPBasicSuite* basicSuite() const { return basicSuite_; }

private:
    enum Slot { kRegister, kUtility, kANSI, kIOOut, kMemory, kSlotCount };

    const void* acquire(Slot slot) const;

    const SPBasicSuite* basicSuite_;
    mutable const void* suites_[kSlotCount] = {};
    mutable Slot order_[kSlotCount] = {};
    mutable int acquired_ = 0;
};
