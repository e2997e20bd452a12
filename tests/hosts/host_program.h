#pragma once

#include "tests/movie/program_runner.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace host_test {

// Runs the tessaro-host program the including test target names in TESSARO_HOST_PATH with the
// arguments, as `user` when one is named.
inline movie_test::ProgramResult tessaroHost(const std::vector<std::string>& arguments,
                                             std::optional<unsigned> user = std::nullopt)
{
    std::vector<std::string> argv{TESSARO_HOST_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return movie_test::runProgram(argv, user);
}

// Runs tessaro-host, expects it to succeed, and returns what it printed.
inline std::string runHost(const std::vector<std::string>& arguments)
{
    const auto result = tessaroHost(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result.out;
}

// A command's words followed by more.
inline std::vector<std::string> operator+(std::vector<std::string> words, const std::vector<std::string>& more)
{
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

// The names of what a folder holds.
inline std::set<std::string> namesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// How many times `part` stands in `text`, none overlapping.
inline size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Spoils the packed-frame magic of frame `corrupt` of the movie, so an import of it fails at that
// frame and no earlier.
inline void spoilFrame(const std::filesystem::path& movie, int corrupt)
{
    std::string bytes = test_support::readFile(movie);
    size_t at = std::string::npos;
    for (int frame = 0; frame <= corrupt; ++frame)
        at = bytes.find("1XVQ", at == std::string::npos ? 0 : at + 4);
    ASSERT_NE(at, std::string::npos);
    bytes[at] = '0';
    test_support::writeFile(movie, bytes);
}

// Exports a movie of `frames` small frames without sound to `movie` and spoils frame `corrupt`.
inline void exportMovieWithCorruptFrame(const std::filesystem::path& movie, int frames, int corrupt)
{
    runHost({"export", movie.string(), "--size", "320x240", "--frames", std::to_string(frames), "--no-audio"});
    spoilFrame(movie, corrupt);
}

} // namespace host_test
