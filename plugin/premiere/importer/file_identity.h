#pragma once

#include <sys/types.h>

#include <cstdio>

// Which file a stream reads, whatever its name leads to now: a file renamed over the name is
// another file, though the name is the same.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    bool operator==(const FileIdentity&) const = default;
};

// The file `stream` reads. Throws "cannot tell which file is open - error ERRNO" when the system
// cannot say.
FileIdentity identityOf(std::FILE* stream);
