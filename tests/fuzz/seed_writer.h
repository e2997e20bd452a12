#pragma once

// The body of a seed program: writes a fuzzer's seed corpus into the folder its one argument names,
// one file per seed, named seed-N.<extension>.

#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace fuzz_test {

inline int writeSeedCorpus(int argc, char** argv, const std::string& extension,
                           const std::function<std::vector<std::string>()>& seeds)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " FOLDER\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        int index = 0;
        for (const std::string& seed : seeds())
            std::ofstream(folder / ("seed-" + std::to_string(index++) + "." + extension), std::ios::binary) << seed;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}

} // namespace fuzz_test
