#pragma once

#include "tests/premiere/import_movies.h"
#include "tests/premiere/plugin_environment.h"

#include "hosts/premiere/importer_driver.h"
#include "hosts/premiere/plugin_library.h"
#include "hosts/premiere/premiere_host.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace premiere_test {

inline constexpr prPixelFormat kBgra16 = kPrPixelFormat_BGRA_4444_16u;

// The real plug-in library in the simulated Premiere Pro, ready to import files of a folder of
// the test's own. Every case ends with the host and the process holding what they held before.
class ImportFixture : public ::testing::Test {
protected:
    ImportFixture();
    void TearDown() override;

    // Opens and describes the file; fails the test when either is refused.
    imFileInfoRec8 openAndDescribe(const std::string& path);
    // The time of frame `frame` in host ticks: the first tick at which it is shown.
    prTime timeOf(int64_t frame, const imFileInfoRec8& info) const;
    // Asks for the frame at the movie's size in the importer's pixel format.
    int32_t frameAt(prTime time, PPixHand& frame, int width, int height, prPixelFormat format = kBgra16);
    // The frame buffer's rows, bottom row first as they lie, without their padding.
    std::vector<uint8_t> rowsOf(PPixHand frame, int width, int height);

    PluginEnvironment environment_;
    premiere_host::PremiereHost host_;
    premiere_host::PluginLibrary plugin_{TESSARO_PREMIERE_PLUGIN_PATH};
    premiere_host::ImporterDriver driver_{host_, plugin_};
    test_support::TempDir dir_;
    int descriptorsBefore_ = 0;
};

} // namespace premiere_test
