/*
 * Builds the single simulated After Effects host. The constructor publishes the host suites and
 * ties memory ownership to the plug-in ids this host issues, and current() hands the instance to
 * host functions. registerPlugin and shutDown each drive the plug-in's entry point or death hook
 * once. Lent text fields bound string copies, and leftovers gathers what a session failed to give
 * back.
 */
#include "hosts/after_effects/after_effects_host.h"

#include "hosts/after_effects/host_suites.h"

#include <stdexcept>

namespace ae_host {

namespace {

AfterEffectsHost* g_current = nullptr;

} // namespace

AfterEffectsHost::AfterEffectsHost() : suites_(record_), memory_(record_), outputSpecs_(record_)
{
    // g_current is set only at the end, so a throw while suites are being provided leaves no host
    // registered.
    if (g_current)
        throw std::logic_error("only one simulated After Effects at a time");
    suites_.provide(kAEGPRegisterSuite, kAEGPRegisterSuiteVersion6, &registerSuite());
    suites_.provide(kAEGPUtilitySuite, kAEGPUtilitySuiteVersion7, &utilitySuite());
    suites_.provide(kPFANSISuite, kPFANSISuiteVersion1, &ansiSuite());
    suites_.provide(kAEGPIOOutSuite, kAEGPIOOutSuiteVersion7, &ioOutSuite());
    suites_.provide(kAEGPMemorySuite, kAEGPMemorySuiteVersion1, &memorySuite());
    suites_.provide(kPFWorldSuite, kPFWorldSuiteVersion2, &worldSuite());
    // The memory model accepts only the host id or an id issued by this host as an owner.
    memory_.setOwnerCheck([this](AEGP_PluginID id) { return issued(id); });
    inData_.basicSuite = const_cast<SPBasicSuite*>(suites_.basicSuite());
    g_current = this;
}

AfterEffectsHost::~AfterEffectsHost()
{
    g_current = nullptr;
}

AfterEffectsHost& AfterEffectsHost::current()
{
    if (!g_current)
        throw std::logic_error("no simulated After Effects");
    return *g_current;
}

A_Err AfterEffectsHost::registerPlugin(AEGP_PluginEntryPoint entry)
{
    // A nonzero load id shows that the entry point has already been called.
    if (registration_.loadId != 0)
        throw std::logic_error("a plug-in's entry point is called once");
    registration_.loadId = kLoadId;
    inData_.pluginId = registration_.loadId;
    AEGP_GlobalRefcon globalRefcon = nullptr;
    return entry(const_cast<SPBasicSuite*>(suites_.basicSuite()), kMajorVersion, kMinorVersion, registration_.loadId,
                 &globalRefcon);
}

A_Err AfterEffectsHost::shutDown()
{
    // A second call, or a call with no hook registered, returns A_Err_NONE without calling
    // anything. The flag is set before the hook runs.
    if (shutDown_ || !registration_.deathHook)
        return A_Err_NONE;
    shutDown_ = true;
    return registration_.deathHook(nullptr, registration_.deathRefcon);
}

void AfterEffectsHost::lendTextField(char* field, size_t size)
{
    textFields_.emplace_back(field, size);
}

void AfterEffectsHost::takeBackTextFields()
{
    textFields_.clear();
}

size_t AfterEffectsHost::roomInTextField(const char* destination) const
{
    // The room includes the terminator byte: a 32-byte field entered at offset 10 leaves 22.
    for (const auto& [field, size] : textFields_)
        if (destination >= field && destination < field + size)
            return size_t(field + size - destination);
    return 0;
}

AEGP_PluginID AfterEffectsHost::issueAegpId()
{
    return nextAegpId_++;
}

bool AfterEffectsHost::issued(AEGP_PluginID id) const
{
    // kLoadId 10 lies below kFirstAegpId, so it does not count as issued. After two ids are
    // issued, 100 and 101 pass.
    return id == kHostId || (id >= kFirstAegpId && id < nextAegpId_);
}

std::vector<std::string> AfterEffectsHost::leftovers() const
{
    std::vector<std::string> left;
    for (const std::string& handle : memory_.liveHandles())
        left.push_back("handle " + handle);
    for (const std::string& suite : suites_.unbalanced())
        left.push_back("suite " + suite);
    if (worlds_.live() > 0)
        left.push_back(std::to_string(worlds_.live()) + " worlds");
    for (const std::string& misuse : record_.misuses())
        left.push_back("misuse: " + misuse);
    return left;
}

} // namespace ae_host
