#pragma once

// Spreads the rows of a picture over the process-wide thread pool, as dispatch_apply does on the
// real platform.

#include <cstddef>
#include <functional>

namespace dispatch {

// Runs rows(first, end) over runs of at most rowsPerTask rows that together cover 0 to rowCount - 1
// (rows of a picture, or any other items that can go side by side), and returns when all have run. What comes before the call happens before every run, and every run
// before what follows the call; the first exception from a run is passed on.
void forEachRowRun(size_t rowCount, size_t rowsPerTask, const std::function<void(size_t first, size_t end)>& rows);

} // namespace dispatch
