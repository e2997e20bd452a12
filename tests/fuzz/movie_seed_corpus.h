#pragma once

#include <string>
#include <vector>

namespace fuzz_test {

// Small movies as the movie writer writes them: video alone, with each kind of audio, with the
// header first, at a rate with a large time base.
std::vector<std::string> movieSeedCorpus();

} // namespace fuzz_test
