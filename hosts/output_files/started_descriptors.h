#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace host_support {

// The descriptors the program was started with: its standard output and error, and any other the
// shell opened for it (`3>>log`). An output that names one (/dev/stdout, /dev/stderr, /dev/fd/3,
// /proc/self/fd/3, or the very file it is open on) is the user's open file, to be written through
// that descriptor, where it appends if the descriptor does: a file put in its place would leave the
// descriptor on a file nobody can name any more, and lose what it held.
struct StartedDescriptor {
    int number = -1;
    bool appends = false;
    dev_t device = 0;
    ino_t inode = 0;
    mode_t type = 0;  // S_IFREG, S_IFIFO, ...
};

// Notes the descriptors open now. Call first thing in main, before the program opens a file of its
// own: a number the program takes later is not the user's.
void noteStartedDescriptors();

// The number of the descriptor `path` names through this process's descriptor folder
// (/proc/self/fd/N, /dev/fd/N, /dev/stdout, or a link that leads there); none when it names none.
std::optional<int> descriptorNamedBy(const std::string& path);

// The started descriptor, open for writing, that an output at `path` is written through: the one
// the path names by number, else one open on the file the path names (standard output first);
// none for anything else. Throws std::runtime_error "cannot write PATH (reason)" when the path
// names by number a descriptor the program was not started with, or one not open for writing.
std::optional<StartedDescriptor> startedDescriptorFor(const std::string& path);

// "standard output", "standard error", "standard input" or "descriptor N", for messages.
std::string descriptorWords(int number);

} // namespace host_support
