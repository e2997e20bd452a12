#pragma once

#include "tests/movie/written_movie.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace premiere_test {

// A movie on disk made for the importer, with what went into it.
struct ImportMovie {
    std::filesystem::path path;
    int width = 0;
    int height = 0;
    movie_test::WrittenMovie written;
};

// Samples of smooth, moving pictures encoded by the codec's own encoder.
std::vector<std::string> encodedFrames(int width, int height, int frames);

// Writes the movie the spec describes to `path`.
ImportMovie writeImportMovie(const std::filesystem::path& path, const movie_test::MovieSpec& spec);

// The video samples of a Tessaro movie, in frame order, as the movie reader reads them.
std::vector<std::string> videoSamples(const std::string& path);

// The codec's own decode of a sample as the importer's host frames hold it: bottom-up BGRA with
// 16-bit channels, rows packed.
std::vector<uint8_t> codecDecode(const std::string& sample, int width, int height);

// How many files the process has open.
int openDescriptors();

} // namespace premiere_test
