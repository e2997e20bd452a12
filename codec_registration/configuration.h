#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

#include <vector>

// The per-user settings file "config.json" in the "Keelstone" folder. Read once per process;
// anything missing or unusable falls back to the built-in defaults, and what was unusable is said
// once (configuration_notes.h).
namespace kst {

extern const std::string kConfigFilename;

// The folder that holds the file.
std::string getConfigurationPath();

// The file's full name.
std::string configurationFileName();

// The document, loaded on first use. Never throws; an unreadable file gives an empty object.
const nlohmann::json& config();
// What loading the document found wrong with the file, each in words for the user.
const std::vector<std::string>& configurationFileNotes();

// Reads the file now; an empty object when it is missing or malformed. What makes the file
// unusable, and a top level that is no object, is described in `notes` when given (a missing file
// is the usual case and is not).
nlohmann::json load(std::vector<std::string>* notes = nullptr);

// The text parsed when loading fails.
std::string defaultLoad();

// Converts a JSON value to int the way the settings readers accept numbers: integers as they are,
// fractions truncated toward zero, booleans as 0 or 1. Anything else, or a number outside the
// int range, throws.
int readInt(const nlohmann::json& value);

} // namespace kst
