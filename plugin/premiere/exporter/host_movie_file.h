#pragma once

#include "movie/movie_file.h"

#include "platform/premiere_sdk/pr_export_suites.h"

// The movie file of an export over the host's Export File suite and its file object. Each member
// holds what it calls, so the record may be copied and outlive nothing but the suite. The system's
// reason the host gives for a failure (prSuiteError_SystemError less errno) is named in the texts
// and answered negated, as the record allows.
MovieFile createMovieFile(const PrSDKExportFileSuite& fileSuite, int32_t fileObject, MovieErrorCallback onError);
