#include "configuration.h"

#include "platform/foundation/search_paths.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <limits>
#include <stdexcept>

namespace kst {

const std::string kConfigFilename = "config.json";

std::string getConfigurationPath()
{
    const std::string base = platform::userApplicationSupportDirectory();
    if (base.empty())
        return {};
    return base + "/Keelstone";
}

std::string defaultLoad()
{
    return "{\n    }";
}

nlohmann::json load()
{
    nlohmann::json document;
    try {
        const std::string folder = getConfigurationPath();
        const std::string fileName = folder + "/" + kConfigFilename;
        std::ifstream in;
        if (!folder.empty())
            in.open(fileName);
        if (!in.is_open())
            throw std::runtime_error("could not open " + fileName);
        // Reads one JSON value; whatever follows it is not looked at.
        in >> document;
    } catch (...) {
        document = nlohmann::json::parse(defaultLoad());
    }
    return document;
}

const nlohmann::json& config()
{
    static const nlohmann::json document = load();
    return document;
}

int readInt(const nlohmann::json& value)
{
    constexpr auto kMin = std::numeric_limits<int>::min();
    constexpr auto kMax = std::numeric_limits<int>::max();
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    if (value.is_number_unsigned()) {
        const auto number = value.get<uint64_t>();
        if (number > uint64_t(kMax))
            throw std::out_of_range("number out of the int range");
        return int(number);
    }
    if (value.is_number_integer()) {
        const auto number = value.get<int64_t>();
        if (number < kMin || number > kMax)
            throw std::out_of_range("number out of the int range");
        return int(number);
    }
    if (value.is_number_float()) {
        const double number = std::trunc(value.get<double>());
        if (!(number >= double(kMin) && number <= double(kMax)))  // also NaN
            throw std::out_of_range("number out of the int range");
        return int(number);
    }
    throw std::invalid_argument("not a number");
}

} // namespace kst
