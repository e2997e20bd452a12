#pragma once

#include "hosts/after_effects/output_module.h"

#include <string>

namespace ae_host {

// The output modules of a render queue over one project's life: added, saved (the project keeps
// each module's flat options, nothing else of them), opened again from what was saved, removed.
class Project {
public:
    Project(AfterEffectsHost& host, OutputModule& module) : host_(host), module_(module) {}

    // A new output spec without options, then the module's InitOutputSpec.
    A_Err addOutputModule(const OutputSpecSettings& settings, AEIO_OutSpecH* spec, A_Boolean* userInteracted);
    // A spec read from a project: its options handle is a host handle holding the saved bytes,
    // which the module takes over. A failed InitOutputSpec removes the spec again; *spec is then
    // null.
    A_Err openOutputModule(const std::string& saved, const OutputSpecSettings& settings, AEIO_OutSpecH* spec,
                           A_Boolean* userInteracted);
    // The bytes the project keeps for the spec.
    A_Err saveOutputModule(AEIO_OutSpecH spec, std::string* saved);
    // Disposes of the spec's options and forgets the spec; options the module could not dispose of
    // are freed by the host.
    A_Err removeOutputModule(AEIO_OutSpecH spec);
    // Removes every output module, as closing the project does; answers the first failure.
    A_Err close();

private:
    A_Err initialise(AEIO_OutSpecH* spec, void* savedHandle, A_Boolean* userInteracted);

    AfterEffectsHost& host_;
    OutputModule& module_;
};

} // namespace ae_host
