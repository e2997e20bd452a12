/*
 * Wrappers around the host's basic suite that check each function pointer first: a missing getter
 * or AcquireSuite yields nullptr, a missing ReleaseSuite kSPSuiteNotFoundError.
 */
#include "plugin/premiere/host_suites.h"

SPBasicSuite* basicSuiteOf(const exportStdParms* stdParms)
{
    if (!stdParms || !stdParms->getSPBasicSuite)
        return nullptr;
    return stdParms->getSPBasicSuite();
}

const void* acquireSuite(const SPBasicSuite& basic, const char* name, int32_t version)
{
    const void* suite = nullptr;
    if (basic.AcquireSuite)
        basic.AcquireSuite(name, version, &suite);
    return suite;
}

SPErr releaseSuite(const SPBasicSuite& basic, const char* name, int32_t version)
{
    return basic.ReleaseSuite ? basic.ReleaseSuite(name, version) : kSPSuiteNotFoundError;
}
