#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

// The per-user settings file "config.json" in the "Keelstone" folder. Read once per process;
// anything missing or unusable falls back to the built-in defaults, silently.
namespace kst {

extern const std::string kConfigFilename;

// The folder that holds the file.
std::string getConfigurationPath();

// The document, loaded on first use. Never throws; an unreadable file gives an empty object.
const nlohmann::json& config();

// Reads the file now; an empty object when it is missing or malformed.
nlohmann::json load();

// The text parsed when loading fails.
std::string defaultLoad();

// Converts a JSON value to int the way the settings readers accept numbers: integers as they are,
// fractions truncated toward zero, booleans as 0 or 1. Anything else, or a number outside the
// int range, throws.
int readInt(const nlohmann::json& value);

} // namespace kst
