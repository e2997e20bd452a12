#pragma once

#include <string>
#include <vector>

namespace session_test {

// The samples of the movie's first track, in track order, located through its sample table
// (sizes, chunk offsets and samples per chunk) as a player would. Throws for a malformed table.
std::vector<std::string> firstTrackSamples(const std::string& file);

} // namespace session_test
