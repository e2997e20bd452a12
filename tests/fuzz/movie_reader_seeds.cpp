// Writes the movie reader fuzzer's seed corpus into the folder given.

#include "tests/fuzz/movie_seed_corpus.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: movie_reader_seeds FOLDER\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        int index = 0;
        for (const std::string& seed : fuzz_test::movieSeedCorpus())
            std::ofstream(folder / ("seed-" + std::to_string(index++) + ".mov"), std::ios::binary) << seed;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
