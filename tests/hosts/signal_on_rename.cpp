// signal-on-rename FOLDER NAME SIGNAL PROGRAM [ARGUMENTS...]
//
// Runs the program and sends it the signal (a number) as soon as a file is renamed to NAME in
// FOLDER: the moment a command's output takes its name, which no sleep can find, for the program
// may finish a few milliseconds later. Exits as a shell reports the program: its exit status, or
// 128 and the signal that ended it; 125 when it could not run the program, 126 when the program
// ended before the rename.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

namespace {

// Whether the events read from the watch hold a rename to `name`.
bool renamedTo(int watch, const std::string& name)
{
    alignas(inotify_event) char events[4096];
    const ssize_t count = ::read(watch, events, sizeof events);
    for (ssize_t at = 0; at < count;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        if (event->len > 0 && name == event->name)
            return true;
        at += ssize_t(sizeof(inotify_event) + event->len);
    }
    return false;
}

int statusOf(int status)
{
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: signal-on-rename FOLDER NAME SIGNAL PROGRAM [ARGUMENTS...]\n");
        return 125;
    }
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0 || ::inotify_add_watch(watch, argv[1], IN_MOVED_TO) < 0) {
        std::perror("signal-on-rename: inotify");
        return 125;
    }
    // The program finds every signal as a program started at a terminal does, whatever this one was
    // started with (a signal ignored would never reach it).
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    ::posix_spawnattr_setsigdefault(&attributes, &all);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t program = 0;
    const int failed = ::posix_spawnp(&program, argv[4], nullptr, &attributes, argv + 4, environ);
    ::posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        std::fprintf(stderr, "signal-on-rename: cannot run %s: %s\n", argv[4], std::strerror(failed));
        return 125;
    }
    int status = 0;
    for (;;) {
        pollfd ready{watch, POLLIN, 0};
        // The program is looked at now and then, in case it ends without the rename.
        if (::poll(&ready, 1, 20) > 0 && renamedTo(watch, argv[2])) {
            ::kill(program, std::atoi(argv[3]));
            break;
        }
        if (::waitpid(program, &status, WNOHANG) == program) {
            std::fprintf(stderr, "signal-on-rename: %s ended before anything took the name %s, with status %d\n",
                         argv[4], argv[2], statusOf(status));
            return 126;
        }
    }
    while (::waitpid(program, &status, 0) < 0 && errno == EINTR) {
    }
    return statusOf(status);
}
