#include "exporter_configuration.h"

#include "configuration.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <thread>

void from_json(const nlohmann::json& json, ExporterConfiguration& configuration)
{
    configuration.initialWorkers = kst::readInt(json.at("initialWorkers"));
    configuration.maxWorkers = kst::readInt(json.at("maxWorkers"));
}

int automaticMaxWorkers()
{
    return int(std::thread::hardware_concurrency()) + 1;
}

int workerCeiling()
{
    return 4 * int(std::max(1u, std::thread::hardware_concurrency()));
}

ExporterConfiguration exporterConfigurationFrom(const nlohmann::json& document)
{
    ExporterConfiguration configuration;
    try {
        from_json(document.at("exporter"), configuration);
    } catch (...) {
    }
    if (configuration.maxWorkers == -1)
        configuration.maxWorkers = automaticMaxWorkers();
    return configuration;
}
