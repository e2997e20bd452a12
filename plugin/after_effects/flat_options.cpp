#include "plugin/after_effects/flat_options.h"

#include "codec_registration/codec_registry.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace {

// A number as the JSON library converts it to an integer, a fraction truncated toward zero, taken
// only when that value lies within the range. The library itself would take true as 1 and wrap
// 2^32+1 to 1 (and a fraction beyond the range is undefined there): a project's text is outside
// input, so a boolean or a value that does not fit is refused.
int64_t integerIn(const nlohmann::json& value, int64_t lowest, int64_t highest)
{
    if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        if (number <= uint64_t(highest))
            return int64_t(number);
    } else if (value.is_number_integer()) {
        const int64_t number = value.get<int64_t>();
        if (number >= lowest && number <= highest)
            return number;
    } else if (value.is_number_float()) {
        // Both bounds are exact in a double; NaN, which no JSON text holds, fails both tests.
        const double number = std::trunc(value.get<double>());
        if (number >= double(lowest) && number <= double(highest))
            return int64_t(number);
    } else {
        throw std::invalid_argument("flat options: not a number");
    }
    throw std::out_of_range("flat options: number out of range");
}

int32_t int32From(const nlohmann::json& value)
{
    return int32_t(integerIn(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

std::array<char, 4> subTypeFrom(const nlohmann::json& value)
{
    if (!value.is_array() || value.size() < 4)
        throw std::invalid_argument("flat options: sub-type is not an array of four codes");
    std::array<char, 4> code{};
    for (size_t i = 0; i < code.size(); ++i)
        code[i] = char(integerIn(value[i], std::numeric_limits<signed char>::min(), std::numeric_limits<signed char>::max()));
    return code;
}

} // namespace

nlohmann::json flatOptions(const OutputOptions& options, const CodecDetails& details)
{
    nlohmann::json json = nullptr;
    if (details.hasSubTypes()) {
        nlohmann::json codes = nlohmann::json::array();
        for (const char c : options.subType)
            codes.push_back(int(static_cast<signed char>(c)));
        json["subType"] = codes;
    }
    if (details.hasQualityForSubType(options.subType))
        json["quality"] = options.quality;
    if (details.hasChunkCountOption)
        json["chunkCount"] = options.chunkCount;
    return json;
}

void readFlatOptions(const nlohmann::json& json, OutputOptions& options, const CodecDetails& details)
{
    if (details.hasSubTypes())
        options.subType = subTypeFrom(json.at("subType"));
    if (details.hasQualityForSubType(options.subType))
        options.quality = int32From(json.at("quality"));
    if (details.hasChunkCountOption)
        options.chunkCount = int32From(json.at("chunkCount"));
}

bool readFlatText(const std::string& bytes, OutputOptions& options, const CodecDetails& details)
{
    try {
        // The parser takes a NUL for the end of its input: what follows one is not read.
        readFlatOptions(nlohmann::json::parse(bytes), options, details);
        return true;
    } catch (...) {
        return false;
    }
}

void to_json(nlohmann::json& json, const OutputOptions& options)
{
    json = flatOptions(options, CodecRegistry::details());
}

void from_json(const nlohmann::json& json, OutputOptions& options)
{
    readFlatOptions(json, options, CodecRegistry::details());
}
