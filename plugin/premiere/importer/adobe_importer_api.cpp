/*
 * Gathers the host interfaces an importer works with. The basic suite is reached through the
 * host's utility functions, and four suites are acquired from it in the constructor and released
 * in the destructor. A host without a basic suite makes construction throw, so every live holder
 * has one to release through.
 */
#include "plugin/premiere/importer/adobe_importer_api.h"

#include "plugin/premiere/host_suites.h"

#include <stdexcept>

// Each link on the way to the basic-suite getter is checked, so a host that leaves any of them
// null yields null rather than a call through null.
SPBasicSuite* importerBasicSuite(const piSuites* suites)
{
    if (!suites || !suites->utilFuncs || !suites->utilFuncs->getSPBasicSuite)
        return nullptr;
    return suites->utilFuncs->getSPBasicSuite();
}

namespace {

SPBasicSuite& basicSuiteOrThrow(const piSuites* suites)
{
    SPBasicSuite* basic = importerBasicSuite(suites);
    if (!basic)
        throw std::runtime_error("no BasicSuite available");
    return *basic;
}

} // namespace

// basicSuite is declared before the suites and members are initialised in declaration order, so it
// is set before the acquisitions dereference it.
AdobeImporterAPI::AdobeImporterAPI(const piSuites* suites)
    : memoryFuncs(suites ? suites->memFuncs : nullptr),
      basicSuite(&basicSuiteOrThrow(suites)),
      ppixCreatorSuite(
          acquireSuite<PrSDKPPixCreatorSuite>(*basicSuite, kPrSDKPPixCreatorSuite, kPrSDKPPixCreatorSuiteVersion)),
      ppixCacheSuite(acquireSuite<PrSDKPPixCacheSuite>(*basicSuite, kPrSDKPPixCacheSuite, kPrSDKPPixCacheSuiteVersion)),
      ppixSuite(acquireSuite<PrSDKPPixSuite>(*basicSuite, kPrSDKPPixSuite, kPrSDKPPixSuiteVersion)),
      timeSuite(acquireSuite<PrSDKTimeSuite>(*basicSuite, kPrSDKTimeSuite, kPrSDKTimeSuiteVersion))
{
}

AdobeImporterAPI::~AdobeImporterAPI()
{
    // A suite the host refused was never held: releasing it would unbalance the host's count.
    if (ppixCreatorSuite)
        releaseSuite(*basicSuite, kPrSDKPPixCreatorSuite, kPrSDKPPixCreatorSuiteVersion);
    if (ppixCacheSuite)
        releaseSuite(*basicSuite, kPrSDKPPixCacheSuite, kPrSDKPPixCacheSuiteVersion);
    if (ppixSuite)
        releaseSuite(*basicSuite, kPrSDKPPixSuite, kPrSDKPPixSuiteVersion);
    if (timeSuite)
        releaseSuite(*basicSuite, kPrSDKTimeSuite, kPrSDKTimeSuiteVersion);
}
