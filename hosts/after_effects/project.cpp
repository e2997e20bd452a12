#include "hosts/after_effects/project.h"

namespace ae_host {

A_Err Project::addOutputModule(const OutputSpecSettings& settings, AEIO_OutSpecH* spec, A_Boolean* userInteracted)
{
    *spec = host_.outputSpecs().add(settings);
    return initialise(spec, nullptr, userInteracted);
}

A_Err Project::openOutputModule(const std::string& saved, const OutputSpecSettings& settings, AEIO_OutSpecH* spec,
                                A_Boolean* userInteracted)
{
    *spec = host_.outputSpecs().add(settings);
    void* savedHandle = host_.memory().hostHandle(AfterEffectsHost::kHostId, "saved output options", saved);
    host_.outputSpecs().at(*spec).optionsHandle = savedHandle;
    return initialise(spec, savedHandle, userInteracted);
}

A_Err Project::initialise(AEIO_OutSpecH* spec, void* savedHandle, A_Boolean* userInteracted)
{
    const A_Err result = module_.initOutputSpec(*spec, userInteracted);
    if (result == A_Err_NONE)
        return result;
    // The output module could not be made: drop it, with whatever options handle it holds.
    void* options = host_.outputSpecs().at(*spec).optionsHandle;
    if (options && options == savedHandle)
        host_.memory().free(static_cast<AEGP_MemHandle>(options));
    else if (options)
        module_.disposeOptions(*spec);
    host_.outputSpecs().remove(*spec);
    *spec = nullptr;
    return result;
}

A_Err Project::saveOutputModule(AEIO_OutSpecH spec, std::string* saved)
{
    return module_.flatOptions(spec, saved);
}

A_Err Project::removeOutputModule(AEIO_OutSpecH spec)
{
    const auto options = static_cast<AEGP_MemHandle>(host_.outputSpecs().at(spec).optionsHandle);
    const A_Err result = options ? module_.disposeOptions(spec) : A_Err(A_Err_NONE);
    // A module that could not dispose of its options leaves the handle to the host, which lets go
    // of it with the output module.
    if (result != A_Err_NONE && host_.memory().exists(options))
        host_.memory().free(options);
    host_.outputSpecs().remove(spec);
    return result;
}

A_Err Project::close()
{
    A_Err first = A_Err_NONE;
    for (const AEIO_OutSpecH spec : host_.outputSpecs().handles()) {
        const A_Err result = removeOutputModule(spec);
        if (first == A_Err_NONE)
            first = result;
    }
    return first;
}

} // namespace ae_host
