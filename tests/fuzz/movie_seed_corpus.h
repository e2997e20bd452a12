#pragma once

#include "tests/movie/written_movie.h"

#include <string>
#include <vector>

namespace fuzz_test {

// A seed and what went into it.
struct MovieSeed {
    movie_test::MovieSpec spec;
    movie_test::WrittenMovie movie;
};

// Small movies as the movie writer writes them: video alone, with each kind of audio, with the
// header first, at a rate with a large time base.
std::vector<MovieSeed> movieSeedCorpus();

} // namespace fuzz_test
