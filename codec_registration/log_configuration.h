#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace kst {

enum LogMessageSeverity : int32_t {
    kSeverityOff = 0,
    kSeverityDebug = 1,
    kSeverityInfo = 2,
    kSeverityWarning = 3,
    kSeverityError = 4,
    kSeverityFatal = 5,
    kSeverityThreadName = 99,  // internal: names the sending thread
};

enum LoggerLocationStyle : int32_t {
    kStyleOff = 0,
    kStyleShortWithThreadName = 1,
    kStyleLongWithThreadName = 2,
};

struct LogConfiguration {
    LogMessageSeverity threshold = kSeverityInfo;
    std::string path;  // folder of the log file; empty: no log file
    LoggerLocationStyle style = kStyleShortWithThreadName;
};

// Unknown names give the first row of each table: info, shortWithThreadName.
void from_json(const nlohmann::json& json, LogMessageSeverity& severity);
void from_json(const nlohmann::json& json, LoggerLocationStyle& style);
// Reads the "logging" object; each key falls back to its default on its own.
void from_json(const nlohmann::json& json, LogConfiguration& configuration);

// The logger's settings from the loaded document. What is unusable (a "logging" that is no
// object, a name that is none of the table's, a path that is no text) keeps its default and is
// described in `notes` when given.
LogConfiguration logConfigurationFrom(const nlohmann::json& document, std::vector<std::string>* notes = nullptr);

} // namespace kst
