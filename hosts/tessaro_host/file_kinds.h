#pragma once

#include "hosts/output_files/started_descriptors.h"

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

// What the command's files are, so that it reads and writes only what can take it: inputs are
// read with seeks and their sizes counted, and a movie is written with seeks.

// Throws CommandRefused when `path` names something other than a regular file, which `what` (the
// option or the role, for the message) needs: a device never ends (--audio /dev/zero would be
// read until memory runs out) and a pipe has no size and blocks the program until someone writes
// to it. A path where nothing is found is left to the reader, which says it cannot read it.
void requireRegularFile(const std::string& path, const std::string& what);

// requireRegularFile, and throws CommandRefused, with the reason, when the file cannot be opened
// for reading: an input that is not there is a mistake in the command, to be refused before
// anything is written. Nothing is checked for an empty path.
void requireReadableFile(const std::string& path, const std::string& what);

// Why an input the command reads as it goes came up short, for the user: "it holds N UNITS now (it
// was cut short during the export)", counted in units of `unitBytes`, or why it cannot be measured.
std::string whatTheInputHoldsNow(const std::string& path, uint64_t unitBytes, const std::string& units);

// Throws CommandRefused when the movie `path` is a pipe or a socket: the movie is written with
// seeks, which they do not take (and opening a pipe nobody reads blocks for ever).
void refuseUnseekableOutput(const std::string& path);

// The descriptor the program was started with that the output `path` is written through
// (host_support::startedDescriptorFor); throws CommandRefused, with the reason, when the path names
// one it was not started with or one not open for writing.
std::optional<host_support::StartedDescriptor> outputDescriptor(const std::string& path);

// Throws CommandRefused when the movie `path` is the file of a descriptor the program was started
// with (outputDescriptor) and the movie would not begin it: the descriptor appends (`>>`) or stands
// past the file's start (`{ echo header; tessaro-host export /dev/stdout; } > f`), and the movie's
// writer, which opens the file anew, would empty what the user asked to keep; or the file is
// standard error's, where the program's own messages would land inside the movie.
void refuseMovieNotBeginningItsFile(const std::string& path);

// A file's identity and the marks its writes leave: which file, how long, when last written.
struct FileState {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const FileState& other) const;
};

// The state of the file `path` leads to; none when it cannot be found.
std::optional<FileState> fileStateOf(const std::string& path);

// Whether `path` is the file the program's standard output goes to (/dev/stdout, or the file
// standard output was sent to under its own name).
bool isStandardOutput(const std::string& path);

// The size of the regular file at `path`; none for anything else (a device, a pipe).
std::optional<uint64_t> regularFileSize(const std::string& path);
