// The output module's options window.
#pragma once

#include "codec_registration/codec_details.h"

#include <array>
#include <cstdint>

class NSBundle;

// The plug-in's own bundle, where the window's nib lies.
NSBundle* pluginBundle();

// Shows a modal window with a row for each setting the codec offers (sub-type, quality, chunk
// count) holding the values given, and OK and Cancel. OK writes the rows' values back and answers
// true; anything else leaves the values alone and answers false. `details` is the codec's
// description and `bundle` holds the nib: parameters so that other codecs and nibs can be shown.
// Throws what the window's making throws (a nib that cannot be loaded: std::runtime_error).
bool ui_OutDialog(std::array<char, 4>& subType, int32_t& quality, int32_t& chunkCount, const CodecDetails& details,
                  NSBundle* bundle);
