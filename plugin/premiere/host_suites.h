#pragma once

#include "platform/premiere_sdk/pr_exporter.h"
#include "platform/sp_basic/sp_basic_suite.h"

#include <cstdint>

// Suites from the host's basic suite. A host that lacks an operation counts as one that refuses.

// The basic suite the standard parameters lead to, or null.
SPBasicSuite* basicSuiteOf(const exportStdParms* stdParms);

// The suite, or null when the host refuses it.
const void* acquireSuite(const SPBasicSuite& basic, const char* name, int32_t version);
SPErr releaseSuite(const SPBasicSuite& basic, const char* name, int32_t version);

template <typename Suite>
const Suite* acquireSuite(const SPBasicSuite& basic, const char* name, int32_t version)
{
    return static_cast<const Suite*>(acquireSuite(basic, name, version));
}
