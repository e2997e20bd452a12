/*
 * Starts a program with posix_spawnp, sends its standard output and error into two pipes, gives it
 * /dev/null as input, and collects both streams until they end. Pipe owns the two descriptors and
 * closes whichever ends are still open. drain polls the read ends together, and runProgram then
 * reaps the child with wait4 for its exit status and peak memory.
 */
#include "tests/movie/program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace movie_test {

namespace {

struct Pipe {
    // -1 marks a closed end, which closeEnd and the destructor skip, so closing twice is harmless.
    int fds[2] = {-1, -1};
    Pipe()
    {
        if (pipe(fds) != 0)
            throw std::runtime_error("pipe failed");
    }
    ~Pipe()
    {
        closeEnd(0);
        closeEnd(1);
    }
    void closeEnd(int end)
    {
        if (fds[end] >= 0)
            ::close(fds[end]);
        fds[end] = -1;
    }
};

// Reads both pipes until both are at their end, so that neither side can block the child.
void drain(Pipe& outPipe, Pipe& errPipe, ProgramResult& result)
{
    struct Source {
        Pipe& pipe;
        std::string& text;
    } sources[] = {{outPipe, result.out}, {errPipe, result.err}};
    for (;;) {
        pollfd fds[2];
        int count = 0;
        Source* polled[2];
        for (Source& source : sources) {
            if (source.pipe.fds[0] >= 0) {
                fds[count] = {source.pipe.fds[0], POLLIN, 0};
                polled[count++] = &source;
            }
        }
        if (count == 0)
            return;
        // Blocks with no timeout; a signal interrupting poll just starts the round again.
        if (poll(fds, nfds_t(count), -1) < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("poll failed");
        }
        for (int i = 0; i < count; ++i) {
            // POLLHUP and POLLERR are read too, so a closed pipe yields 0 or an error and its end
            // is closed. The loop ends once both ends are closed.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[65536];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0)
                polled[i]->text.append(buffer, size_t(n));
            else if (n == 0 || errno != EINTR)
                polled[i]->pipe.closeEnd(0);
        }
    }
}

} // namespace

ProgramResult runProgram(const std::vector<std::string>& given, std::optional<unsigned> user)
{
    std::vector<std::string> argv;
    if (user) {
        const std::string id = std::to_string(*user);
        // setpriv runs the rest of the command line with the given number as real and effective
        // uid and gid, and no supplementary groups.
        argv = {"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups", "--"};
    }
    argv.insert(argv.end(), given.begin(), given.end());
    ProgramResult result;
    Pipe outPipe, errPipe;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe.fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe.fds[1], 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write ends. While it holds them the pipes never reach end of file,
    // and drain would wait for ever.
    outPipe.closeEnd(1);
    errPipe.closeEnd(1);
    if (spawned != 0) {
        result.err = "could not start " + argv[0];
        return result;
    }
    // Both pipes are drained before waiting, so a child that fills a pipe cannot block while the
    // parent waits for it to exit.
    drain(outPipe, errPipe, result);
    int status = 0;
    struct rusage usage {};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    // A child killed by a signal leaves exitCode at -1.
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    result.peakResidentBytes = uint64_t(usage.ru_maxrss) * 1024;  // counted in kibibytes
    return result;
}

} // namespace movie_test
