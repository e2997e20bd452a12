// Writes the movie reader fuzzer's seed corpus into the folder given.

#include "tests/fuzz/movie_seed_corpus.h"
#include "tests/fuzz/seed_writer.h"

int main(int argc, char** argv)
{
    return fuzz_test::writeSeedCorpus(argc, argv, "mov", [] {
        std::vector<std::string> files;
        for (const fuzz_test::MovieSeed& seed : fuzz_test::movieSeedCorpus())
            files.push_back(seed.movie.bytes);
        return files;
    });
}
