#pragma once

#include "tests/movie/program_runner.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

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

// Whether strace can follow a program here: it needs the kernel's process tracing, which a
// container may withhold.
inline bool canTrace()
{
    static const bool can = movie_test::runProgram({"strace", "-o", "/dev/null", "true"}).exitCode == 0;
    return can;
}

// Runs tessaro-host under strace, which acts on the `when`-th open of `path` (a folder's opens count
// those of names in it, made through the folder's descriptor): `inject` is strace's injection,
// "delay_exit=MICROSECONDS" to hold the program once the file is open, or "signal=SIG" to send it
// a signal as the open returns, before it can do anything with the file. The moments a command
// cannot be caught at with a sleep. While an open is held, the shell command `action` runs.
// Strace's account of the opens goes to `log`; the exit status is the program's. LeakSanitizer
// cannot work under a tracer: a program built with it looks for leaks on every other run.
inline movie_test::ProgramResult runTraced(const std::filesystem::path& path, int when, const std::string& inject,
                                           const std::string& action, const std::filesystem::path& log,
                                           const std::vector<std::string>& arguments)
{
    const std::string script = "path=$1 when=$2 inject=$3 action=$4 log=$5; shift 5\n"
                               "rm -f \"$log\"\n"
                               "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"\n"
                               "strace -f -o \"$log\" -P \"$path\" -e trace=openat \\\n"
                               "  -e inject=openat:$inject:when=$when \"$@\" & p=$!\n"
                               "if [ -n \"$action\" ]; then\n"
                               "  until grep -qF '(DELAYED)' \"$log\" 2>/dev/null || ! kill -0 $p 2>/dev/null; do\n"
                               "    sleep 0.01\n"
                               "  done\n"
                               "  eval \"$action\"\n"
                               "fi\n"
                               "wait $p\n";
    return movie_test::runProgram(std::vector<std::string>{"sh", "-c", script, "sh", path.string(),
                                                           std::to_string(when), inject, action, log.string(),
                                                           TESSARO_HOST_PATH} +
                                  arguments);
}

// A file system mounted over a folder for as long as this lives, where the system lets the test
// mount one (mount(2)'s arguments): a small disk, or a folder mounted a second time.
class Mounted {
public:
    Mounted(const std::string& source, const std::filesystem::path& at, const char* type, unsigned long flags,
            const std::string& options = "")
        : at_(at)
    {
        mounted_ = ::mount(source.c_str(), at.c_str(), type, flags, options.empty() ? nullptr : options.c_str()) == 0;
    }
    ~Mounted()
    {
        if (mounted_)
            ::umount2(at_.c_str(), MNT_DETACH);
    }
    Mounted(const Mounted&) = delete;
    Mounted& operator=(const Mounted&) = delete;

    bool mounted() const { return mounted_; }

private:
    std::filesystem::path at_;
    bool mounted_ = false;
};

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
