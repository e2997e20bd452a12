#pragma once

#include "movie/movie_file.h"
#include "movie/movie_reader.h"

#include <array>
#include <memory>
#include <string>

// A movie file over buffered standard file I/O on `path`. Nothing is opened until `open` runs;
// only `close` closes the file, and every member refuses to work on a file that is not open. What
// the system refuses is failed with its reason: named in the texts, and answered negated.
MovieFile createMovieFile(const std::string& path, MovieErrorCallback onError);

// A movie reader over buffered standard file I/O on `path`, as a host's importer opens it. Throws
// "cannot open " + path when the file cannot be opened.
std::unique_ptr<MovieReader> openStdioMovieReader(const std::string& path, std::array<char, 4> codecTag,
                                                  MovieReader::LogFn log);
