/*
 * Formats FFmpeg error codes as text. An errno value is first turned into FFmpeg's negative form
 * with AVERROR.
 */
#include "movie/ffmpeg_error.h"

extern "C" {
#include <libavutil/error.h>
}

std::string ffmpegErrorText(int error)
{
    char buffer[64] = {};
    av_make_error_string(buffer, sizeof buffer, error);
    return buffer;
}

std::string withSystemReason(const std::string& text, int errorNumber)
{
    return errorNumber ? text + ": " + ffmpegErrorText(AVERROR(errorNumber)) : text;
}
