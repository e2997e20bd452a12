#pragma once

#include "movie/movie_file.h"

#include <string>

// A movie file over buffered standard file I/O on `path`. Nothing is opened until `open` runs;
// only `close` closes the file, and every member refuses to work on a file that is not open.
MovieFile createMovieFile(const std::string& path, MovieErrorCallback onError);
