// The options as a project stores them: one compact JSON object holding only the settings the
// codec offers ("subType", "quality", "chunkCount"), or null when it offers none.
#pragma once

#include "plugin/after_effects/output_options.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

// The flat form for a codec description.
nlohmann::json flatOptions(const OutputOptions& options, const CodecDetails& details);
// Reads "subType", "quality" and "chunkCount", in this order and each only where the codec offers
// it; the fields read before a failure keep their new values. A missing key, a value of the wrong
// kind or a top level that is no object throws. Numbers are taken as the JSON library converts
// them to integers (a fraction truncated toward zero) when that value fits 32 bits (the four
// sub-type codes: a signed char); a boolean or a value that does not fit is refused rather than
// wrapped.
void readFlatOptions(const nlohmann::json& json, OutputOptions& options, const CodecDetails& details);

// The text of the flat handle's bytes, NUL included: parsed up to the first NUL, read with
// readFlatOptions. False, with the record as far as it was read, when the text could not be read.
bool readFlatText(const std::string& bytes, OutputOptions& options, const CodecDetails& details);

// The same for this codec, as the JSON library finds them.
void to_json(nlohmann::json& json, const OutputOptions& options);
void from_json(const nlohmann::json& json, OutputOptions& options);
