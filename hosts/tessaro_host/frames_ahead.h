#pragma once

#include "imported_movie.h"

#include "hosts/premiere/importer_driver.h"

#include <cstdint>
#include <functional>

// Reads frames first to first + count - 1 through the importer's asynchronous importer, the way a
// player does: one thread asks for them, at most `ahead` outstanding, while the calling thread
// collects them in order, hands each to `rows` as 16-bit RGBA, top row first, a band at a time,
// and then calls `collected`. The asynchronous importer is closed on every way out, its frames
// given back. Throws std::runtime_error when the importer makes no asynchronous importer, refuses a
// request or hands over no frame, and what the callbacks throw.
void readFramesAhead(ImportedMovie& movie, premiere_host::ImporterDriver& importer, int64_t first, int64_t count,
                     int64_t ahead, const premiere_host::Rgba16Rows& rows, const std::function<void()>& collected);
