#include "tests/hosts/terminal_run.h"

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace host_test {

TerminalResult runAtTerminal(const std::vector<std::string>& argv, const std::string& typed)
{
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    TerminalResult result;
    int terminal = -1;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid < 0)
        throw std::runtime_error("forkpty failed");
    if (pid == 0) {
        execvp(args[0], args.data());
        _exit(127);
    }
    // The terminal keeps what is typed until the program reads it, a line at a time.
    for (size_t done = 0; done < typed.size();) {
        const ssize_t n = write(terminal, typed.data() + done, typed.size() - done);
        if (n < 0 && errno != EINTR)
            break;
        done += n > 0 ? size_t(n) : 0;
    }
    // The terminal's far side answers EIO once the program and its children have closed it.
    for (;;) {
        char buffer[4096];
        const ssize_t n = read(terminal, buffer, sizeof buffer);
        if (n > 0)
            result.screen.append(buffer, size_t(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(terminal);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

} // namespace host_test
