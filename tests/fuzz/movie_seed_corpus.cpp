/*
 * Writes four movies from default specs changed in place, keeping each spec beside its bytes so
 * tests can compare reads with what went in.
 */
#include "tests/fuzz/movie_seed_corpus.h"

namespace fuzz_test {

std::vector<MovieSeed> movieSeedCorpus()
{
    using movie_test::MovieSpec;
    std::vector<MovieSpec> specs(4);
    specs[0].frames = 3;
    specs[1].withAudio = true;
    // Chunks of 600, 600 and 100 sound frames make 1300 frames in all.
    specs[1].audioChunkFrames = {600, 600, 100};
    specs[2].withAudio = true;
    specs[2].audio = {1, 8000, 1, kAudioUnsigned};
    specs[2].audioChunkFrames = {500};
    specs[2].settings.reserveHeader = true;
    specs[2].settings.metadataReserve = 16;
    specs[3].withAudio = true;
    specs[3].audio = {2, 44100, 4, kAudioSigned};
    specs[3].audioChunkFrames = {300, 300};
    specs[3].settings.rate = {30000, 1001};
    std::vector<MovieSeed> corpus;
    for (const MovieSpec& spec : specs)
        corpus.push_back({spec, movie_test::writeMovie(spec)});
    return corpus;
}

} // namespace fuzz_test
