#pragma once

#include "hosts/after_effects/call_record.h"
#include "hosts/after_effects/memory_handles.h"
#include "hosts/after_effects/output_specs.h"
#include "hosts/after_effects/registration.h"
#include "hosts/after_effects/suite_table.h"
#include "hosts/after_effects/worlds.h"

#include "platform/after_effects_sdk/aegp_suites.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace ae_host {

// A simulated After Effects: the suites a plug-in acquires through the basic suite (Register,
// Utility, PF ANSI, IO Out, Memory, PF World), the models behind them (memory handles, output
// specs, worlds), what the plug-in registered, and a record of every call. Host functions reach
// the host through `current()`: one host exists at a time, and it is called from one thread.
class AfterEffectsHost {
public:
    static constexpr AEGP_PluginID kHostId = 1;         // owner of the host's own memory
    static constexpr AEGP_PluginID kLoadId = 10;        // given to the entry point
    static constexpr AEGP_PluginID kFirstAegpId = 100;  // given by the registration with AEGP
    static constexpr A_long kMajorVersion = 1;
    static constexpr A_long kMinorVersion = 0;

    AfterEffectsHost();
    ~AfterEffectsHost();
    AfterEffectsHost(const AfterEffectsHost&) = delete;
    AfterEffectsHost& operator=(const AfterEffectsHost&) = delete;

    // Throws std::logic_error when no host exists.
    static AfterEffectsHost& current();

    // Calls a plug-in's entry point; answers its result. A host registers one plug-in, once.
    A_Err registerPlugin(AEGP_PluginEntryPoint entry);
    // Calls the registered death hook, once; 0 when none was registered.
    A_Err shutDown();

    // What every module callback receives.
    AEIO_InData* inData() { return &inData_; }

    CallRecord& record() { return record_; }
    SuiteTable& suites() { return suites_; }
    MemoryHandles& memory() { return memory_; }
    OutputSpecs& outputSpecs() { return outputSpecs_; }
    Worlds& worlds() { return worlds_; }
    Registration& registration() { return registration_; }
    const Registration& registration() const { return registration_; }

    // Text fields of host records that a plug-in is filling: the host's string copy stays inside
    // them (noting a misuse when it has to cut), as a real host's records would not let a copy
    // spill into the next field unnoticed.
    void lendTextField(char* field, size_t size);
    void takeBackTextFields();
    // Bytes from `destination` to the end of the lent field it lies in; 0 when it lies in none.
    size_t roomInTextField(const char* destination) const;

    AEGP_PluginID issueAegpId();
    bool issued(AEGP_PluginID id) const;

    // Everything a finished session should have given back: live handles, locked handles, suites
    // not released, worlds not disposed, misuses. Empty when all is well.
    std::vector<std::string> leftovers() const;

private:
    CallRecord record_;
    SuiteTable suites_;
    MemoryHandles memory_;
    OutputSpecs outputSpecs_;
    Worlds worlds_;
    Registration registration_;
    AEIO_InData inData_{};
    std::vector<std::pair<char*, size_t>> textFields_;
    AEGP_PluginID nextAegpId_ = kFirstAegpId;
    bool shutDown_ = false;
};

} // namespace ae_host
