#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

// The export session's worker pool, from the "exporter" settings.
struct ExporterConfiguration {
    int initialWorkers = 1;
    int maxWorkers = -1;  // -1: the number of hardware threads plus one
};

// Reads "initialWorkers" then "maxWorkers"; the first failure ends the reading and keeps what
// was stored so far.
void from_json(const nlohmann::json& json, ExporterConfiguration& configuration);

// The limit that a "maxWorkers" of -1 stands for: the number of hardware threads plus one.
int automaticMaxWorkers();

// The most workers a pool may have: four times the hardware threads, far above any useful number
// (each worker keeps an encoder job with a processor of its own; thousands stall the machine).
int workerCeiling();

// The exporter's settings from the loaded document, with -1 replaced by the hardware threads + 1.
// What cannot be read keeps its default and is described in `notes` when given.
ExporterConfiguration exporterConfigurationFrom(const nlohmann::json& document,
                                                std::vector<std::string>* notes = nullptr);

// The pool a session starts from the settings: a maximum below -1 taken as -1 (the hardware
// threads plus one), at least one worker to start with and a maximum of at least one, both
// within workerCeiling(), and no more workers to start with than the maximum. Each change is
// described in `notes` when given.
ExporterConfiguration usableWorkers(const ExporterConfiguration& configured,
                                    std::vector<std::string>* notes = nullptr);
