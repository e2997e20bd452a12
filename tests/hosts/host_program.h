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

// Runs tessaro-host within `limit` (a shell's ulimit) and, with an `action`, does it once the
// command is writing an output of `folder`: once the program has loaded a plug-in and holds open a
// hidden file there (on export the plug-in's: the program itself closes the movie's as soon as it
// has made it, before it loads the plug-in; on import its own, made once the movie is open). The
// action's shell knows the program as $p. The exit status is the program's.
inline movie_test::ProgramResult runWhile(const std::string& limit, const std::filesystem::path& folder,
                                          const std::string& action, const std::vector<std::string>& arguments)
{
    const std::string script = "limit=$1 folder=$2 action=$3; shift 3\n"
                               "eval \"$limit\"\n"
                               "\"$@\" & p=$!\n"
                               "if [ -n \"$action\" ]; then\n"
                               "  until { grep -q 'Plugin\\.so' /proc/$p/maps &&\n"
                               "          ls -l /proc/$p/fd | grep -qF \"$folder/.\"; } 2>/dev/null ||\n"
                               "        ! kill -0 $p 2>/dev/null; do sleep 0.01; done\n"
                               "  eval \"$action\"\n"
                               "fi\n"
                               "wait $p\n";
    return movie_test::runProgram(std::vector<std::string>{"sh", "-c", script, "sh", limit, folder.string(), action,
                                                           TESSARO_HOST_PATH} +
                                  arguments);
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
