#pragma once

// The threads on which committed command buffers run and complete: never the committing thread.

#include <functional>

namespace MTL::detail {

// Runs job on a thread of the process-wide completion threads. Jobs never wait for one another:
// an idle thread takes the job, or a new thread is started when every one is busy. Threads are
// kept for later jobs and joined when the process ends.
void runOnCompletionThread(std::function<void()> job);

} // namespace MTL::detail
