// Writes the decoder fuzzer's seed corpus into the folder given.

#include "tests/fuzz/decoder_seed_corpus.h"
#include "tests/fuzz/seed_writer.h"

int main(int argc, char** argv)
{
    return fuzz_test::writeSeedCorpus(argc, argv, "qvx", [] {
        std::vector<std::string> samples;
        for (const fuzz_test::DecoderSeed& seed : fuzz_test::decoderSeedCorpus())
            {
            const std::vector<uint8_t> input = seed.input();
            samples.emplace_back(input.begin(), input.end());
        }
        return samples;
    });
}
