// The file a render writes, as the output spec names it.
#pragma once

#include "platform/after_effects_sdk/aegp_suite_handler.h"

#include <string>

// The output spec's path as UTF-8, read from the UTF-16 path handle that the IO Out suite makes
// for the caller. Each host call is made only while `err` is 0 and stores its result there; the
// path handle, once made, is freed whatever fails. The text is read within the handle's size, so a
// path without its terminating zero cannot lead past the handle. "" when the path could not be
// read.
std::string outputFilePath(const AEGP_SuiteHandler& suites, AEIO_OutSpecH outSpec, A_Err& err);
