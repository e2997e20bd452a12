// One effect-side suite held for the length of a scope.
#pragma once

#include "platform/after_effects_sdk/pf_records.h"

#include <cstdint>

// Acquires the suite `name` at `version` through the effect context's basic suite when made and
// releases it when destroyed. A suite the host refuses makes the constructor leave
// `missingMessage` for the user in the out data (when it is given and the context carries the
// formatted print) and throw the integer A_Err_MISSING_SUITE.
template <typename Suite>
class AEFX_SuiteScoper {
public:
    AEFX_SuiteScoper(const PF_InData* inData, const char* name, int32_t version, PF_OutData* outData = nullptr,
                     const char* missingMessage = "a host suite is missing")
        : basicSuite_(inData ? inData->basicSuite : nullptr), name_(name), version_(version)
    {
        const void* suite = nullptr;
        if (!basicSuite_ || !basicSuite_->AcquireSuite || !basicSuite_->ReleaseSuite ||
            basicSuite_->AcquireSuite(name, version, &suite) != kSPNoError || !suite) {
            if (outData && inData && inData->utils && inData->utils->ansi.sprintf)
                inData->utils->ansi.sprintf(outData->return_msg, "%s", missingMessage);
            throw A_Err(A_Err_MISSING_SUITE);
        }
        suite_ = static_cast<const Suite*>(suite);
    }
    ~AEFX_SuiteScoper() { basicSuite_->ReleaseSuite(name_, version_); }
    AEFX_SuiteScoper(const AEFX_SuiteScoper&) = delete;
    AEFX_SuiteScoper& operator=(const AEFX_SuiteScoper&) = delete;

    const Suite* get() const { return suite_; }
    const Suite* operator->() const { return suite_; }
    const Suite& operator*() const { return *suite_; }

private:
    const SPBasicSuite* basicSuite_;
    const char* name_;
    int32_t version_;
    const Suite* suite_ = nullptr;
};
