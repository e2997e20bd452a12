#include "log_configuration.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace kst {

namespace {

// Rows are matched in order by JSON equality; no match takes the first row.
template <typename Enum, size_t N>
Enum matchName(const nlohmann::json& json, const std::pair<Enum, const char*> (&rows)[N])
{
    for (const auto& [value, name] : rows)
        if (json == nlohmann::json(name))
            return value;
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
        std::string path = json.at("path").get<std::string>();
        configuration.path = std::move(path);
    } catch (...) {
    }
    try {
        configuration.style = json.at("style").get<LoggerLocationStyle>();
    } catch (...) {
    }
}

LogConfiguration logConfigurationFrom(const nlohmann::json& document)
{
    LogConfiguration configuration;
    try {
        if (document.is_object() && document.contains("logging"))
            document.at("logging").get_to(configuration);
    } catch (...) {
        configuration = LogConfiguration{};
    }
    return configuration;
}

} // namespace kst
