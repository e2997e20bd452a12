#pragma once

#include "tests/premiere/plugin_environment.h"
#include "tests/support/temp_dir.h"

#include "hosts/premiere/exporter_driver.h"
#include "hosts/premiere/plugin_library.h"
#include "hosts/premiere/premiere_host.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace premiere_test {

// The sequence the host exports: its size and frame duration, as the Export Info suite tells them.
struct Sequence {
    int width = 320;
    int height = 180;
    prTime ticksPerFrame = kPrTicksPerSecond / 25;
};

// One export of the real plug-in by the simulated Premiere Pro: an instance with the exporter's
// defaults for the sequence (the host's parameter tree may then be changed), one or more exports
// into files of a temporary folder, and the end of the instance, after which nothing the host lent
// may be left with the plug-in.
class PluginExport : public ::testing::Test {
protected:
    PluginExport();
    // Closes the instance when the test has not.
    void TearDown() override;

    // Start-up, instance start, default parameters and their names and lists.
    void openInstance(const Sequence& sequence = Sequence{});
    // An export record of `frames` frames of the sequence into the file `name`.
    exDoExportRec record(const std::string& name, int64_t frames, bool audio = true);
    int32_t exportInto(exDoExportRec& record) { return driver_.doExport(record); }
    std::filesystem::path fileOf(const exDoExportRec& record) { return host_.files().path(record.fileObject); }
    // Instance end and shut-down; the host must have everything back.
    void closeInstance();

    // The texts of the events posted under a title, in order: the errors, and the plain messages.
    std::vector<std::string> eventTexts(const std::string& title);
    std::vector<std::string> errorTexts() { return eventTexts("Tessaro (Metal) - ERROR"); }
    std::vector<std::string> messages() { return eventTexts("Tessaro (Metal)"); }
    // The log's lines of the given severity, once `marker` is logged.
    std::vector<std::string> logged(const std::string& severity, const std::string& marker) const;

    PluginEnvironment environment_;
    premiere_host::PremiereHost host_;
    premiere_host::PluginLibrary plugin_;
    premiere_host::ExporterDriver driver_;
    test_support::TempDir folder_;
    prTime ticksPerFrame_ = 0;

private:
    bool open_ = false;
};

// ffprobe's packets of one stream ("v" or "a"): their pts and flags.
nlohmann::json packetsOf(const std::filesystem::path& movie, const std::string& stream);
// ffprobe's streams of the movie.
nlohmann::json streamsOf(const std::filesystem::path& movie);
// The stream of that codec type ("video", "audio"); null when there is none.
const nlohmann::json* streamOfType(const nlohmann::json& streams, const std::string& type);

} // namespace premiere_test
