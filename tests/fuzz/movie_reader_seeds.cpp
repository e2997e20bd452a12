// Writes the movie reader fuzzer's seed corpus into the folder given.

#include "tests/fuzz/movie_seed_corpus.h"
#include "tests/fuzz/seed_writer.h"

int main(int argc, char** argv)
{
    return fuzz_test::writeSeedCorpus(argc, argv, "mov", [] { return fuzz_test::movieSeedCorpus(); });
}
