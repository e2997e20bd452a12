/*
 * Maps the "logging" settings object to a LogConfiguration. Severity and location-style names go
 * through small name tables, and each key is read on its own, so one bad key leaves the others
 * intact. A separate pass over the same JSON checks the values against the same tables and types,
 * and tells the user which ones fall back to their defaults.
 */
#include "log_configuration.h"

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace kst {

namespace {

// Rows are matched in order by JSON equality; no match takes the first row.
template <typename Enum, size_t N>
Enum matchName(const nlohmann::json& json, const std::pair<Enum, const char*> (&rows)[N])
{
    // The value is compared with a JSON string rather than read with get<std::string>, so a
    // non-string value such as 3 matches no row instead of throwing.
    for (const auto& [value, name] : rows)
        if (json == nlohmann::json(name))
            return value;
    // The first row is the fallback, so each table lists its default first: info and
    // shortWithThreadName, matching LogConfiguration's defaults.
    return rows[0].first;
}

constexpr std::pair<LogMessageSeverity, const char*> kSeverityNames[] = {
    {kSeverityInfo, "info"},       {kSeverityOff, "off"},          {kSeverityDebug, "debug"},
    {kSeverityWarning, "warning"}, {kSeverityError, "completed"}, {kSeverityFatal, "fatal"},
};

constexpr std::pair<LoggerLocationStyle, const char*> kStyleNames[] = {
    {kStyleShortWithThreadName, "shortWithThreadName"},
    {kStyleOff, "off"},
    {kStyleLongWithThreadName, "longWithThreadName"},
};

} // namespace

void from_json(const nlohmann::json& json, LogMessageSeverity& severity)
{
    severity = matchName(json, kSeverityNames);
}

void from_json(const nlohmann::json& json, LoggerLocationStyle& style)
{
    style = matchName(json, kStyleNames);
}

void from_json(const nlohmann::json& json, LogConfiguration& configuration)
{
    try {
        configuration.threshold = json.at("threshold").get<LogMessageSeverity>();
    } catch (...) {
    }
    try {
        // A path that is not a string throws here and the throw is swallowed, which leaves the
        // default empty path and so no log file.
        std::string path = json.at("path").get<std::string>();
        configuration.path = std::move(path);
    } catch (...) {
    }
    try {
        configuration.style = json.at("style").get<LoggerLocationStyle>();
    } catch (...) {
    }
}

namespace {

template <size_t N, typename Enum>
std::string namesOf(const std::pair<Enum, const char*> (&rows)[N])
{
    std::string names;
    for (const auto& [value, name] : rows)
        names += std::string(names.empty() ? "" : ", ") + "\"" + name + "\"";
    return names;
}

template <size_t N, typename Enum>
void noteUnknownName(const nlohmann::json& logging, const char* key, const std::pair<Enum, const char*> (&rows)[N],
                     std::vector<std::string>& notes)
{
    if (!logging.contains(key))
        return;
    const nlohmann::json& value = logging.at(key);
    // This uses the same JSON equality as matchName, so a note is given exactly when the reader
    // falls back to the first row.
    for (const auto& row : rows)
        if (value == nlohmann::json(row.second))
            return;
    notes.push_back(std::string("logging setting \"") + key + "\" " + value.dump() + " is none of " +
                    namesOf(rows) + ": \"" + rows[0].second + "\" is used");
}

void noteUnusable(const nlohmann::json& document, std::vector<std::string>& notes)
{
    // Matches logConfigurationFrom: nothing is noted when the document is no object or has no
    // "logging", because nothing is read then.
    if (!document.is_object() || !document.contains("logging"))
        return;
    const nlohmann::json& logging = document.at("logging");
    if (!logging.is_object()) {
        notes.push_back("\"logging\" is a JSON " + std::string(logging.type_name()) + ", not an object: ignored");
        return;
    }
    noteUnknownName(logging, "threshold", kSeverityNames, notes);
    if (logging.contains("path") && !logging.at("path").is_string())
        notes.push_back("logging setting \"path\" " + logging.at("path").dump() +
                        " is not text: there is no log file");
    noteUnknownName(logging, "style", kStyleNames, notes);
}

} // namespace

LogConfiguration logConfigurationFrom(const nlohmann::json& document, std::vector<std::string>* notes)
{
    if (notes)
        noteUnusable(document, *notes);
    LogConfiguration configuration;
    try {
        if (document.is_object() && document.contains("logging"))
            document.at("logging").get_to(configuration);
    } catch (...) {
        // Restores every default if anything escapes the per-key catches, so no partly filled
        // configuration is returned.
        configuration = LogConfiguration{};
    }
    return configuration;
}

} // namespace kst
