// Writes the decoder fuzzer's seed corpus into the folder given.

#include "tests/fuzz/decoder_seed_corpus.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: decoder_seeds FOLDER\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        int index = 0;
        for (const fuzz_test::DecoderSeed& seed : fuzz_test::decoderSeedCorpus())
            std::ofstream(folder / ("seed-" + std::to_string(index++) + ".qvx"), std::ios::binary)
                .write(reinterpret_cast<const char*>(seed.sample.data()), std::streamsize(seed.sample.size()));
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
