/*
 * Keeps the host's output specs, each in a heap cell holding the spec and a master pointer to it.
 * The handle given out is the address of that pointer. Because a unique_ptr owns each cell, the
 * address stays fixed while other specs are added or removed.
 */
#include "hosts/after_effects/output_specs.h"

#include "hosts/after_effects/call_record.h"

#include <stdexcept>

namespace ae_host {

AEIO_OutSpecH OutputSpecs::add(const OutputSpecSettings& settings)
{
    auto cell = std::make_unique<Cell>();
    cell->spec.settings = settings;
    // master points at the spec, so dereferencing the handle once reaches the spec's storage.
    cell->master = reinterpret_cast<AEIO_OutSpec*>(&cell->spec);
    const AEIO_OutSpecH handle = &cell->master;
    specs_.emplace(handle, std::move(cell));
    return handle;
}

void OutputSpecs::remove(AEIO_OutSpecH spec)
{
    specs_.erase(spec);
}

OutputSpec* OutputSpecs::find(AEIO_OutSpecH spec, const char* operation) const
{
    const auto found = specs_.find(spec);
    if (found != specs_.end())
        return &found->second->spec;
    // find notes an unknown handle as a misuse and answers null; at throws instead.
    record_.noteMisuse(std::string(operation) + " of an output spec the host does not hold");
    return nullptr;
}

std::vector<AEIO_OutSpecH> OutputSpecs::handles() const
{
    std::vector<AEIO_OutSpecH> handles;
    for (const auto& [handle, cell] : specs_)
        handles.push_back(handle);
    return handles;
}

OutputSpec& OutputSpecs::at(AEIO_OutSpecH spec) const
{
    const auto found = specs_.find(spec);
    if (found == specs_.end())
        throw std::out_of_range("no such output spec");
    return found->second->spec;
}

} // namespace ae_host
