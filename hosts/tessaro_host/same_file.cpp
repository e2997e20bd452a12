#include "same_file.h"

#include "command_line.h"

#include <sys/stat.h>

bool sameFile(const std::string& a, const std::string& b)
{
    struct stat first {};
    struct stat second {};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

void refuseWritingOverInputs(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs)
{
    for (const std::string& output : outputs)
        for (const std::string& input : inputs)
            if (!output.empty() && !input.empty() && sameFile(output, input))
                throw CommandRefused(output + " is the input " + input + " (the same file): refusing to write over it");
}
