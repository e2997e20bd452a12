#pragma once

#include <string>

// FFmpeg's text for one of its error codes, as appended to the movie layer's failure texts.
std::string ffmpegErrorText(int error);
