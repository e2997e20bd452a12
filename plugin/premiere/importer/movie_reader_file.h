#pragma once

#include "movie/movie_reader.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

// Opens the movie at `path` for reading over buffered standard file I/O. The stream belongs to
// the reader, which closes it; the FILE pointer is returned only to serve as the host's file
// reference. Throws "could not open PATH - error ERRNO" when the file cannot be opened, and what
// the reader throws when it cannot read the movie (the stream is closed by then). What the reader
// reports (sound it leaves out and why, the cause of a failed read) is logged as a warning naming
// the file.
std::pair<std::unique_ptr<MovieReader>, std::FILE*> createMovieReader(const std::wstring& path);
