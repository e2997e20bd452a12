/*
 * The constructor claims a process-wide pointer, fills in the standard parameters that exporters
 * and importers receive, and registers the suites; the destructor clears the pointer. Suite
 * functions, being plain functions, reach the host through current(). outstanding() turns the
 * counters of memory, frames, suites, audio renderers and files into a readable report.
 */
#include "hosts/premiere/premiere_host.h"

#include "hosts/premiere/suites/suite_tables.h"

#include "platform/premiere_sdk/pr_unused_suites.h"

#include <atomic>
#include <sstream>
#include <stdexcept>

namespace premiere_host {

namespace {

// Null while no host exists; the compare-exchange in the constructor keeps it at most one host.
std::atomic<PremiereHost*> g_current{nullptr};

SPBasicSuite* basicSuiteOfCurrentHost()
{
    // Looked up at each call, so withholding the basic suite after the parameters were handed out
    // still takes effect. A call made when there is no host gets null.
    PremiereHost* host = g_current.load();
    return host ? host->basicSuite() : nullptr;
}

constexpr int32_t kExporterInterfaceVersion = 10;
constexpr int32_t kImporterInterfaceVersion = 6;

} // namespace

PremiereHost::PremiereHost()
{
    PremiereHost* none = nullptr;
    // Succeeds only when no host is current. On failure it throws before anything else, and
    // because a half-built object's destructor does not run, the other host stays current.
    if (!g_current.compare_exchange_strong(none, this))
        throw std::logic_error("another simulated Premiere Pro is running");
    exporterStdParms_ = exportStdParms{kExporterInterfaceVersion, &basicSuiteOfCurrentHost};
    importerSuites_ = piSuites{kImporterInterfaceVersion, &importerMemoryFuncsTable(), &importerUtilityFuncsTable()};
    // The importer's parameters point at importerSuites_ inside this object, so the host must stay
    // where it is; copying and assignment are deleted.
    importerStdParms_ = imStdParms{kImporterInterfaceVersion, &importerSuites_};
    addSuites();
}

PremiereHost::~PremiereHost()
{
    g_current.store(nullptr);
}

PremiereHost& PremiereHost::current()
{
    PremiereHost* host = g_current.load();
    if (!host)
        throw std::logic_error("no simulated Premiere Pro is running");
    return *host;
}

SPBasicSuite* PremiereHost::basicSuite()
{
    return basicSuiteWithheld_ ? nullptr : &basicSuiteTable();
}

void PremiereHost::addSuites()
{
    suites_.add(kPrSDKMemoryManagerSuite, kPrSDKMemoryManagerSuiteVersion, &memoryManagerSuiteTable());
    suites_.add(kPrSDKTimeSuite, kPrSDKTimeSuiteVersion, &timeSuiteTable());
    suites_.add(kPrSDKPPixSuite, kPrSDKPPixSuiteVersion, &ppixSuiteTable());
    suites_.add(kPrSDKPPixCreatorSuite, kPrSDKPPixCreatorSuiteVersion, &ppixCreatorSuiteTable());
    // Five suites (PPix cache, error, clip render, marker, window) are registered with
    // opaqueSuite(...) instead of one of this host's tables.
    suites_.add(kPrSDKPPixCacheSuite, kPrSDKPPixCacheSuiteVersion, opaqueSuite(kPrSDKPPixCacheSuite));
    suites_.add(kPrSDKExporterUtilitySuite, kPrSDKExporterUtilitySuiteVersion, &exporterUtilitySuiteTable());
    suites_.add(kPrSDKExportParamSuite, kPrSDKExportParamSuiteVersion, &exportParamSuiteTable());
    suites_.add(kPrSDKExportProgressSuite, kPrSDKExportProgressSuiteVersion, &exportProgressSuiteTable());
    suites_.add(kPrSDKExportInfoSuite, kPrSDKExportInfoSuiteVersion, &exportInfoSuiteTable());
    suites_.add(kPrSDKExportFileSuite, kPrSDKExportFileSuiteVersion, &exportFileSuiteTable());
    suites_.add(kPrSDKAudioSuite, kPrSDKAudioSuiteVersion, &audioSuiteTable());
    suites_.add(kPrSDKSequenceAudioSuite, kPrSDKSequenceAudioSuiteVersion, &sequenceAudioSuiteTable());
    suites_.add(kPrSDKErrorSuite, kPrSDKErrorSuiteVersion, opaqueSuite(kPrSDKErrorSuite));
    suites_.add(kPrSDKClipRenderSuite, kPrSDKClipRenderSuiteVersion, opaqueSuite(kPrSDKClipRenderSuite));
    suites_.add(kPrSDKMarkerSuite, kPrSDKMarkerSuiteVersion, opaqueSuite(kPrSDKMarkerSuite));
    suites_.add(kPrSDKWindowSuite, kPrSDKWindowSuiteVersion, opaqueSuite(kPrSDKWindowSuite));
}

std::string PremiereHost::outstanding() const
{
    std::ostringstream out;
    if (const size_t n = memory_.blocksInUse())
        out << n << " memory blocks (" << memory_.bytesInUse() << " bytes with handles)\n";
    if (const size_t n = memory_.handlesInUse())
        out << n << " memory handles\n";
    // Each line appears only when its count is nonzero, so an empty string means nothing is still
    // held or was misused.
    if (const size_t n = memory_.strayCalls())
        out << n << " disposals or locks of memory not handed out\n";
    if (const size_t n = frames_.live())
        out << n << " frame buffers\n";
    if (const size_t n = frames_.strayDisposals())
        out << n << " disposals of unknown frame buffers\n";
    for (const auto& [suite, count] : suites_.held())
        out << "suite \"" << suite.first << "\" version " << suite.second << " held " << count << " times\n";
    if (const int n = suites_.strayReleases())
        out << n << " releases of suites not held\n";
    if (const size_t n = sequenceAudio_.liveRenderers())
        out << n << " audio renderers\n";
    if (const int n = sequenceAudio_.strayReleases())
        out << n << " releases of unknown audio renderers\n";
    if (const size_t n = files_.openFiles())
        out << n << " export files open\n";
    return out.str();
}

} // namespace premiere_host
