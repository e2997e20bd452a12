// The texts that describe an output in the render queue.
#pragma once

#include "plugin/after_effects/output_options.h"

#include <string>

// "MOV (" + the format name + ")".
std::string outputTypeText(const CodecDetails& details);
// Lines separated by carriage returns: the sub-type's name (the codec's full name when it has no
// sub-types), the quality's name and the chunk count, each where the codec offers the setting.
// Throws std::out_of_range for a quality the codec does not name.
std::string outputInfoText(const CodecDetails& details, const OutputOptions& options);
