/*
 * Reads the exporter's worker-pool settings from the loaded JSON and makes them usable.
 * exporterConfigurationFrom first describes what part of the "exporter" object will fail, then
 * reads it through from_json, which stops at the first bad key. usableWorkers then adjusts the
 * result to a pool with at least one worker, capped by a ceiling taken from the hardware threads,
 * and notes each change.
 */
#include "exporter_configuration.h"

#include "configuration.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <thread>

namespace {

void note(std::vector<std::string>* notes, const std::string& text)
{
    if (notes)
        notes->push_back("exporter setting " + text);
}

std::string notWhole(const nlohmann::json& exporter, const char* key)
{
    try {
        kst::readInt(exporter.at(key));
        return {};
    } catch (const std::exception&) {
        // unreadable calls this only for a key it has found, so at(key) inside the handler does
        // not throw again.
        return std::string("exporter setting \"") + key + "\" " + exporter.at(key).dump() +
               " is no whole number within the int range: its default is used";
    }
}

// What of the "exporter" object cannot be read, as the user is to be told; "" when it all can
// (or there is nothing to read). The reading stops at the first key that fails.
std::string unreadable(const nlohmann::json& exporter)
{
    if (!exporter.is_object())
        return std::string("\"exporter\" is a JSON ") + exporter.type_name() + ", not an object: ignored";
    const bool hasMaximum = exporter.contains("maxWorkers");
    // Follows from_json's order: when "initialWorkers" is missing, its at() throws before
    // "maxWorkers" is read, so a maximum that is present is ignored.
    if (!exporter.contains("initialWorkers"))
        return hasMaximum ? "exporter setting \"maxWorkers\" is ignored: it is read only after \"initialWorkers\", "
                            "which is missing"
                          : "";
    if (std::string why = notWhole(exporter, "initialWorkers"); !why.empty())
        return hasMaximum ? why + ", and \"maxWorkers\" is not read" : why;
    return hasMaximum ? notWhole(exporter, "maxWorkers") : "";
}

} // namespace

void from_json(const nlohmann::json& json, ExporterConfiguration& configuration)
{
    configuration.initialWorkers = kst::readInt(json.at("initialWorkers"));
    configuration.maxWorkers = kst::readInt(json.at("maxWorkers"));
}

int automaticMaxWorkers()
{
    // hardware_concurrency returns 0 when the count is unknown, which gives 1 here.
    return int(std::thread::hardware_concurrency()) + 1;
}

int workerCeiling()
{
    // The max with 1 keeps the ceiling at 4 or more when the thread count is unknown; with 8
    // threads it is 32.
    return 4 * int(std::max(1u, std::thread::hardware_concurrency()));
}

ExporterConfiguration exporterConfigurationFrom(const nlohmann::json& document, std::vector<std::string>* notes)
{
    ExporterConfiguration configuration;
    if (document.is_object() && document.contains("exporter")) {
        if (const std::string why = unreadable(document.at("exporter")); notes && !why.empty())
            notes->push_back(why);
    }
    // Any failure, such as no "exporter" key or a document that is no object, leaves the defaults
    // or whatever from_json stored before it failed.
    try {
        from_json(document.at("exporter"), configuration);
    } catch (...) {
    }
    if (configuration.maxWorkers == -1)
        configuration.maxWorkers = automaticMaxWorkers();
    return configuration;
}

ExporterConfiguration usableWorkers(const ExporterConfiguration& configured, std::vector<std::string>* notes)
{
    const int ceiling = workerCeiling();
    ExporterConfiguration usable = configured;
    if (usable.maxWorkers < -1)
        note(notes, "\"maxWorkers\" " + std::to_string(usable.maxWorkers) +
                        " has no meaning: taken as -1, the hardware threads plus one");
    // Any negative maximum becomes the automatic one: with 8 threads, -5 is noted above and
    // becomes 9.
    if (usable.maxWorkers < 0)
        usable.maxWorkers = automaticMaxWorkers();
    if (usable.maxWorkers == 0) {
        note(notes, "\"maxWorkers\" 0 would leave no worker: 1 is used");
        usable.maxWorkers = 1;
    }
    if (usable.initialWorkers < 1) {
        note(notes, "\"initialWorkers\" " + std::to_string(usable.initialWorkers) + " would leave no worker: 1 is used");
        usable.initialWorkers = 1;
    }
    // Both counts are capped before the comparison below: with a ceiling of 32, a maximum of 50
    // and a start of 40 both become 32 and need no further change.
    for (auto [name, workers] : {std::pair{"maxWorkers", &usable.maxWorkers}, {"initialWorkers", &usable.initialWorkers}}) {
        if (*workers > ceiling) {
            note(notes, std::string("\"") + name + "\" lowered from " + std::to_string(*workers) + " to " +
                            std::to_string(ceiling));
            *workers = ceiling;
        }
    }
    // Done last, so the maximum it lowers to is already final.
    if (usable.initialWorkers > usable.maxWorkers) {
        note(notes, "\"initialWorkers\" " + std::to_string(usable.initialWorkers) + " is above \"maxWorkers\" " +
                        std::to_string(usable.maxWorkers) + ": lowered to " + std::to_string(usable.maxWorkers));
        usable.initialWorkers = usable.maxWorkers;
    }
    return usable;
}
