#pragma once

#include <string>

// FFmpeg's text for one of its error codes, as appended to the movie layer's failure texts.
std::string ffmpegErrorText(int error);

// `text`, followed by ": " and the system's words for `errorNumber` (an errno value) when it is
// not 0, as a movie file's failure texts name the system's reason.
std::string withSystemReason(const std::string& text, int errorNumber);
