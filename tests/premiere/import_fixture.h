#pragma once

#include "tests/premiere/export_fixture.h"
#include "tests/premiere/import_movies.h"

#include "hosts/premiere/importer_driver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace premiere_test {

inline constexpr prPixelFormat kBgra16 = kPrPixelFormat_BGRA_4444_16u;

// The real plug-in library in the simulated Premiere Pro, its importer registered, ready to
// import files of the test's folder (and to export them first, through the exporter). Every case
// ends with the host and the process holding what they held before.
class ImportFixture : public PluginExport {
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

    premiere_host::ImporterDriver importer_{host_, plugin_};
    int descriptorsBefore_ = 0;
};

} // namespace premiere_test
