#pragma once

#include "session/import_job.h"

#include <algorithm>
#include <vector>

// Removes and returns the queued request with the lowest frame number, the earliest of equal
// ones; empty when none is queued.
inline ImportJobPtr takeLowestFrame(std::vector<ImportJobPtr>& jobs)
{
    const auto lowest = std::min_element(jobs.begin(), jobs.end(),
                                         [](const ImportJobPtr& a, const ImportJobPtr& b) { return a->frame < b->frame; });
    if (lowest == jobs.end())
        return nullptr;
    ImportJobPtr job = std::move(*lowest);
    jobs.erase(lowest);
    return job;
}
