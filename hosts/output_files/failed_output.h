#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace host_support {

// The file a plug-in opened as an export's output, as the host found it: which file it is.
struct OutputIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
};

// The regular file that `path` names, following links; none for anything else or nothing.
std::optional<OutputIdentity> regularFileAt(const std::string& path);
// The same for a descriptor the host holds.
std::optional<OutputIdentity> regularFileOf(int descriptor);

struct DiscardedOutput {
    enum Kind {
        kLeft,     // nothing of the export's at the path (gone, replaced, or never a regular file)
        kRemoved,  // the half-made movie is gone
        kEmptied,  // it could not be removed and was emptied instead
        kKept,     // it could be neither removed nor emptied
    } kind = kLeft;
    // For the user when the movie could not simply be removed: what happened and why.
    std::string note;
};

// After a failed export, as a host does: the half-made movie the export made or emptied at `path`
// (the file `opened`) is removed, so that nothing stands there looking like a whole movie. A link
// at the path is the user's and stays, as does the file a descriptor's name (/dev/stdout) leads to:
// the movie behind it is emptied, and so is a movie that cannot be removed (its folder is not
// writable). A path that names another file by now is left.
DiscardedOutput discardFailedOutput(const std::string& path, const OutputIdentity& opened);

} // namespace host_support
