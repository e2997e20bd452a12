#pragma once

#include "platform/premiere_sdk/pr_importer.h"
#include "platform/premiere_sdk/pr_ppix_suites.h"
#include "platform/premiere_sdk/pr_time_suite.h"
#include "platform/sp_basic/sp_basic_suite.h"

// The host interfaces one open file (or one asynchronous importer) works with: the host's memory
// functions, its basic suite, and the four suites acquired from it. A suite the host refuses is
// null; whoever calls one checks it first.
class AdobeImporterAPI {
public:
    // Acquires "Premiere PPix Creator Suite" 1, "Premiere PPix Cache Suite" 8, "Premiere PPix
    // Suite" 1 and "Premiere Time Suite" 1, in that order. Throws "no BasicSuite available" when
    // the host gives no basic suite.
    explicit AdobeImporterAPI(const piSuites* suites);
    // Releases, in the same order, each suite that was acquired.
    ~AdobeImporterAPI();
    AdobeImporterAPI(const AdobeImporterAPI&) = delete;
    AdobeImporterAPI& operator=(const AdobeImporterAPI&) = delete;

    piMemoryFuncs* memoryFuncs;
    SPBasicSuite* basicSuite;
    const PrSDKPPixCreatorSuite* ppixCreatorSuite;
    const PrSDKPPixCacheSuite* ppixCacheSuite;
    const PrSDKPPixSuite* ppixSuite;
    const PrSDKTimeSuite* timeSuite;
};

// The basic suite the importer's standard parameters lead to, or null.
SPBasicSuite* importerBasicSuite(const piSuites* suites);
