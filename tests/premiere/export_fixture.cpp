/*
 * Carries out the steps declared for the PluginExport fixture, along with the ffprobe helpers the
 * export tests read movies with. The constructor loads the plug-in library and hands the driver
 * the host and the library; both are declared ahead of the driver, so they exist before it is
 * built. openInstance feeds the sequence to the host's source and then drives start-up, instance
 * start, default parameters and post-processing, in that order. record turns a frame count into an
 * export record for a file in the temporary folder. closeInstance, or TearDown when the test never
 * called it, ends the instance and checks that the host got everything back.
 */
#include "tests/premiere/export_fixture.h"

#include "tests/movie/movie_probe.h"

namespace premiere_test {

namespace {
constexpr prFourCC kTessaroFileType = 0x00787671;  // "qvx" and a zero byte, in memory order
}

PluginExport::PluginExport() : plugin_(TESSARO_PREMIERE_PLUGIN_PATH), driver_(host_, plugin_) {}

void PluginExport::TearDown()
{
    // open_ is false once closeInstance has run, so a test that closed its own instance is not
    // closed a second time.
    if (open_)
        closeInstance();
}

void PluginExport::openInstance(const Sequence& sequence)
{
    host_.source().setInt32(exSourceInfo_VideoWidth, sequence.width);
    host_.source().setInt32(exSourceInfo_VideoHeight, sequence.height);
    host_.source().setInt64(exSourceInfo_VideoFrameDuration, sequence.ticksPerFrame);
    // Kept so record can turn frame counts into ticks.
    ticksPerFrame_ = sequence.ticksPerFrame;
    // A failed ASSERT here leaves only this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test.
    ASSERT_EQ(driver_.startup().exporters.size(), 1u);
    ASSERT_EQ(driver_.beginInstance(kTessaroFileType), 0);
    // Set as soon as the instance exists and before the parameter steps, so TearDown still ends
    // the instance when one of those steps fails.
    open_ = true;
    ASSERT_EQ(driver_.generateDefaultParams(), 0);
    ASSERT_EQ(driver_.postProcessParams(), 0);
}

exDoExportRec PluginExport::record(const std::string& name, int64_t frames, bool audio)
{
    exDoExportRec record{};
    // The host registers the path and returns a file object; fileOf maps that object back to the
    // path.
    record.fileObject = host_.files().add((folder_ / name).string());
    record.startTime = 0;
    // For example, 12 frames at kPrTicksPerSecond / 25 ticks each give an end time of 12 *
    // (kPrTicksPerSecond / 25).
    record.endTime = frames * ticksPerFrame_;
    record.exportVideo = 1;
    record.exportAudio = audio ? 1 : 0;
    return record;
}

void PluginExport::closeInstance()
{
    // Cleared before the calls so that TearDown does not end the instance again when one of these
    // expectations fails.
    open_ = false;
    EXPECT_EQ(driver_.endInstance(), 0);
    EXPECT_EQ(driver_.shutdown(), -100);
    EXPECT_EQ(host_.outstanding(), "");
}

std::vector<std::string> PluginExport::eventTexts(const std::string& title)
{
    std::vector<std::string> texts;
    // Only error-type events whose title matches exactly are kept, in the order they were posted;
    // messages() goes through this same filter.
    for (const auto& event : host_.events().events())
        if (event.type == prEventType_Error && event.title == title)
            texts.push_back(event.text);
    return texts;
}

std::vector<std::string> PluginExport::logged(const std::string& severity, const std::string& marker) const
{
    std::vector<std::string> texts;
    // Only lines logged up to the marker are read, and the severity must match exactly.
    for (const auto& line : environment_.logLinesThrough(marker))
        if (line.severity == severity)
            texts.push_back(line.text);
    return texts;
}

nlohmann::json packetsOf(const std::filesystem::path& movie, const std::string& stream)
{
    // nlohmann's at throws when ffprobe's JSON has no "packets" key.
    return movie_test::probe(movie, {"-select_streams", stream, "-show_entries", "packet=pts,duration,flags"})
        .at("packets");
}

nlohmann::json streamsOf(const std::filesystem::path& movie)
{
    return movie_test::probe(movie, {"-show_streams"}).at("streams");
}

const nlohmann::json* streamOfType(const nlohmann::json& streams, const std::string& type)
{
    // The pointer is to the first match and points into `streams`, so it is valid only while the
    // caller's JSON lives.
    for (const auto& stream : streams)
        if (stream.at("codec_type") == type)
            return &stream;
    return nullptr;
}

} // namespace premiere_test
