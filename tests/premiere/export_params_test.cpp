// The exporter's parameter tree, through the real plug-in library and the simulated host's Export
// Param suite.

#include "tests/premiere/export_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using premiere_host::HostParam;
using premiere_test::PluginExport;
using premiere_test::Sequence;

using Params = PluginExport;

// One second in Premiere ticks; kTicks / 25, for example, is one frame at 25 fps.
constexpr prTime kTicks = kPrTicksPerSecond;

// A missing id is recorded as a failure, and a default HostParam comes back so the rest of the
// test still runs.
HostParam paramOf(premiere_host::PremiereHost& host, const std::string& id)
{
    const auto param = host.params().param(id);
    EXPECT_TRUE(param.has_value()) << id;
    return param.value_or(HostParam{});
}

// entry.second holds the display name and entry.first the value, kept in the order the plug-in
// declared them.
std::vector<std::string> namesOf(const HostParam& param)
{
    std::vector<std::string> names;
    for (const auto& entry : param.constrainedValues)
        names.push_back(entry.second);
    return names;
}

TEST_F(Params, DefaultsFollowTheSource)
{
    // NoSize shows that a zero size falls back to 1920x1080 while the rate, field and aspect still
    // come from the source; UnknownFieldOrder shows that field type 3 becomes 0; NothingKnown
    // shows the defaults when the source answers nothing.
    const struct {
        const char* name;
        int32_t width, height;
        prTime duration;
        int32_t fieldType;
        prRatio aspect;
        bool known;  // false: the source tells nothing of itself
        int32_t expectedWidth, expectedHeight, expectedField;
        prTime expectedDuration;
        prRatio expectedAspect;
    } cases[] = {
        {"UHD", 3840, 2160, kTicks / 25, 1, {1, 1}, true, 3840, 2160, 1, kTicks / 25, {1, 1}},
        {"NoSize", 0, 0, kTicks / 50, 2, {10, 11}, true, 1920, 1080, 2, kTicks / 50, {10, 11}},
        {"UnknownFieldOrder", 720, 576, kTicks / 25, 3, {768, 702}, true, 720, 576, 0, kTicks / 25, {768, 702}},
        {"NothingKnown", 0, 0, 0, 0, {0, 0}, false, 1920, 1080, 0, 0, {0, 0}},
    };
    for (const auto& c : cases) {
        // Every case shares the fixture's single host, so each case's instance adds another group
        // to the same parameter tree.
        premiere_host::PremiereHost& host = host_;
        premiere_host::ExportSource& source = host.source();
        if (c.known) {
            source.setInt32(exSourceInfo_VideoWidth, c.width);
            source.setInt32(exSourceInfo_VideoHeight, c.height);
            source.setInt64(exSourceInfo_VideoFrameDuration, c.duration);
            source.setInt32(exSourceInfo_VideoFieldType, c.fieldType);
            source.setInt32(exSourceInfo_PixelAspectNumerator, c.aspect.numerator);
            source.setInt32(exSourceInfo_PixelAspectDenominator, c.aspect.denominator);
        } else {
            for (int32_t key : {0, 1, 2, 3, 5, 6})
                source.remove(key);
        }
        // Each case gets a fresh driver and instance, ended at the bottom of the loop before the
        // next case begins.
        premiere_host::ExporterDriver driver(host_, plugin_, 7);
        ASSERT_EQ(driver.beginInstance(0x00787671), 0);
        ASSERT_EQ(driver.generateDefaultParams(), 0);
        // Each instance adds one multi-group, so the last one is this case's; reading group 0
        // would give the first case's values.
        const auto group = host.params().multiGroups() - 1;
        const auto valueOf = [&](const char* id) { return host.params().param(id, group)->values.value; };
        EXPECT_EQ(valueOf("ADBEVideoWidth").intValue, c.expectedWidth) << c.name;
        EXPECT_EQ(valueOf("ADBEVideoHeight").intValue, c.expectedHeight) << c.name;
        EXPECT_EQ(valueOf("ADBEVideoFPS").timeValue, c.expectedDuration) << c.name;
        EXPECT_EQ(valueOf("ADBEVideoFieldType").intValue, c.expectedField) << c.name;
        EXPECT_EQ(valueOf("ADBEVideoAspect").ratioValue.numerator, c.expectedAspect.numerator) << c.name;
        EXPECT_EQ(valueOf("ADBEVideoAspect").ratioValue.denominator, c.expectedAspect.denominator) << c.name;
        // The values checked from here to the end of the case do not depend on the source.
        EXPECT_EQ(valueOf("ADBEVideoQuality").intValue, 4) << c.name;
        EXPECT_EQ(valueOf("TESSAROIncludeAlphaChannel").intValue, 0) << c.name;
        EXPECT_EQ(valueOf("ADBEAudioRatePerSecond").floatValue, 44100.0) << c.name;
        EXPECT_EQ(valueOf("ADBEAudioNumChannels").intValue, 2) << c.name;
        EXPECT_EQ(driver.endInstance(), 0);
    }
    // Checked once every case's instance has ended.
    EXPECT_EQ(host_.outstanding(), "");
}

TEST_F(Params, TreeNamesRangesAndFlags)
{
    // A fatal failure inside openInstance ends the test here rather than going on with a
    // half-opened instance.
    ASSERT_NO_FATAL_FAILURE(openInstance(Sequence{1280, 720, kTicks / 50}));
    EXPECT_EQ(host_.params().multiGroups(), 1);
    EXPECT_EQ(host_.params().version(), 7);

    std::vector<std::vector<std::string>> groups;
    for (const auto& g : host_.params().groups())
        groups.push_back({g.id, g.parent, g.name});
    // Groups come in the order they were declared, and each one names its parent, which builds the
    // tree the host shows.
    EXPECT_EQ(groups, (std::vector<std::vector<std::string>>{
                          {"ADBEVideoTabGroup", "ADBETopParamGroup", "Video parameters"},
                          {"ADBEVideoCodecGroup", "ADBEVideoTabGroup", "Video"},
                          {"ADBEBasicVideoGroup", "ADBEVideoTabGroup", "Basic video"},
                          {"TessaroSpecificCodecGroup", "ADBEVideoTabGroup", "Advanced video"},
                          {"ADBEAudioTabGroup", "ADBETopParamGroup", "Audio parameters"},
                          {"ADBEBasicAudioGroup", "ADBEAudioTabGroup", "Basic Audio Setings"},
                      }));

    // This table is compared with params() by index, so it must follow the plug-in's order of
    // declaration.
    const struct {
        const char* id;
        const char* parent;
        int32_t type;
        int32_t hidden;
        const char* name;
        int64_t min, max;  // integer ranges; ticks for the frame rate
    } expected[] = {
        {"ADBEVideoWidth", "ADBEBasicVideoGroup", 2, 0, "Width", 16, 16384},
        {"ADBEVideoHeight", "ADBEBasicVideoGroup", 2, 0, "Height", 16, 16384},
        {"TESSAROIncludeAlphaChannel", "ADBEBasicVideoGroup", 1, 0, "Include Alpha Channel", 0, 1},
        {"ADBEVideoFPS", "ADBEBasicVideoGroup", 4, 0, "Frame Rate (fps)", 1, kTicks},
        {"ADBEVideoAspect", "ADBEBasicVideoGroup", 11, 1, "Pixel Aspect Ratio", 0, 0},
        {"ADBEVideoFieldType", "ADBEBasicVideoGroup", 2, 1, "Field Type", 0, 0},
        {"ADBEVideoQuality", "ADBEBasicVideoGroup", 2, 0, "Quality", 1, 5},
        {"ADBEAudioRatePerSecond", "ADBEBasicAudioGroup", 3, 0, "Sample Rate", 0, 0},
        {"ADBEAudioNumChannels", "ADBEBasicAudioGroup", 2, 0, "Channels", 0, 0},
    };
    const std::vector<HostParam> params = host_.params().params();
    ASSERT_EQ(params.size(), std::size(expected));  // neither sub-types nor chunks for this codec
    for (size_t i = 0; i < params.size(); ++i) {
        const HostParam& p = params[i];
        const auto& e = expected[i];
        EXPECT_EQ(p.id, e.id);
        EXPECT_EQ(p.parent, e.parent) << e.id;
        EXPECT_EQ(p.type, e.type) << e.id;
        EXPECT_EQ(p.flags, 0) << e.id;
        EXPECT_EQ(p.values.structVersion, 1) << e.id;
        EXPECT_EQ(p.values.hidden, e.hidden) << e.id;
        EXPECT_EQ(p.values.disabled, 0) << e.id;
        EXPECT_EQ(p.name, e.name) << e.id;
        // A frame rate's range is in ticks; the ratio's range is checked separately below, and the
        // float's range is not checked at all.
        if (p.type == exParamType_TicksFrameRate) {
            EXPECT_EQ(p.values.rangeMin.timeValue, e.min) << e.id;
            EXPECT_EQ(p.values.rangeMax.timeValue, e.max) << e.id;
        } else if (p.type != exParamType_Ratio && p.type != exParamType_Float) {
            EXPECT_EQ(p.values.rangeMin.intValue, e.min) << e.id;
            EXPECT_EQ(p.values.rangeMax.intValue, e.max) << e.id;
        }
    }
    // The pixel aspect range runs from 10/11 to 2/1.
    const HostParam aspect = paramOf(host_, "ADBEVideoAspect");
    EXPECT_EQ(aspect.values.rangeMin.ratioValue.numerator, 10);
    EXPECT_EQ(aspect.values.rangeMin.ratioValue.denominator, 11);
    EXPECT_EQ(aspect.values.rangeMax.ratioValue.numerator, 2);
    EXPECT_EQ(aspect.values.rangeMax.ratioValue.denominator, 1);
    EXPECT_FALSE(host_.params().param("ADBEVideoCodec").has_value());  // named, but never declared
    closeInstance();
}

TEST_F(Params, ValueLists)
{
    ASSERT_NO_FATAL_FAILURE(openInstance());
    const HostParam rate = paramOf(host_, "ADBEVideoFPS");
    // The names here are display labels; the durations below are the values the host stores.
    EXPECT_EQ(namesOf(rate), (std::vector<std::string>{"10", "15", "23.976", "24", "25 (PAL)", "29.97 (NTSC)", "30", "50",
                                                       "59.94", "60"}));
    std::vector<prTime> durations;
    for (const auto& entry : rate.constrainedValues)
        durations.push_back(entry.first.timeValue);
    // The tick count divided by the numerator first, then times the denominator.
    EXPECT_EQ(durations, (std::vector<prTime>{kTicks / 10, kTicks / 15, kTicks / 24000 * 1001, kTicks / 24, kTicks / 25,
                                              kTicks / 30000 * 1001, kTicks / 30, kTicks / 50, kTicks / 60000 * 1001,
                                              kTicks / 60}));

    const HostParam quality = paramOf(host_, "ADBEVideoQuality");
    EXPECT_EQ(namesOf(quality), (std::vector<std::string>{"Good", "Very Good", "Excellent", "Optimal", "Best"}));
    // The quality values run from 1 for Good to 5 for Best, so the default of 4 seen in
    // DefaultsFollowTheSource is Optimal.
    for (size_t i = 0; i < quality.constrainedValues.size(); ++i)
        EXPECT_EQ(quality.constrainedValues[i].first.intValue, int32_t(i) + 1);

    const HostParam aspect = paramOf(host_, "ADBEVideoAspect");
    // Entry 3 is the 768/702 ratio that the UnknownFieldOrder case feeds in as its source aspect.
    EXPECT_EQ(namesOf(aspect)[3], "D1/DV PAL (1.0940)");
    ASSERT_EQ(aspect.constrainedValues.size(), 8u);
    EXPECT_EQ(aspect.constrainedValues[3].first.ratioValue.numerator, 768);
    EXPECT_EQ(aspect.constrainedValues[3].first.ratioValue.denominator, 702);
    EXPECT_EQ(namesOf(paramOf(host_, "ADBEVideoFieldType")),
              (std::vector<std::string>{"Upper First", "Lower First", "None"}));
    const HostParam sampleRate = paramOf(host_, "ADBEAudioRatePerSecond");
    EXPECT_EQ(namesOf(sampleRate), (std::vector<std::string>{"44100 Hz", "48000 Hz"}));
    EXPECT_EQ(sampleRate.constrainedValues[1].first.floatValue, 48000.0);
    const HostParam channels = paramOf(host_, "ADBEAudioNumChannels");
    EXPECT_EQ(namesOf(channels), (std::vector<std::string>{"Mono", "Stereo", "5.1"}));
    // 5.1 is stored as 3, which is why the Summaries case with 3 channels reads "5.1" and the one
    // with 4 reads "Unknown".
    EXPECT_EQ(channels.constrainedValues[2].first.intValue, 3);

    // Post-processing again does not add a second copy of any list.
    EXPECT_EQ(driver_.postProcessParams(), 0);
    // Ten entries, as listed above.
    EXPECT_EQ(paramOf(host_, "ADBEVideoFPS").constrainedValues.size(), 10u);
    closeInstance();
}

// The host damages the quality parameter, and a change to a different parameter then brings back
// its range, visibility and list while keeping the chosen value.
TEST_F(Params, ChangeSetsTheQualityRangeAgainAndKeepsItsList)
{
    ASSERT_NO_FATAL_FAILURE(openInstance());
    exParamValues broken = paramOf(host_, "ADBEVideoQuality").values;
    broken.rangeMin.intValue = 0;
    broken.rangeMax.intValue = 0;
    broken.hidden = 1;
    broken.disabled = 1;
    broken.value.intValue = 2;
    host_.params().change(0, "ADBEVideoQuality", broken);
    // The change reported is to the width, not the quality, yet validation still restores the
    // quality parameter.
    EXPECT_EQ(driver_.validateParamChanged("ADBEVideoWidth"), 0);
    const HostParam quality = paramOf(host_, "ADBEVideoQuality");
    EXPECT_EQ(quality.values.rangeMin.intValue, 1);
    EXPECT_EQ(quality.values.rangeMax.intValue, 5);
    EXPECT_EQ(quality.values.hidden, 0);
    EXPECT_EQ(quality.values.disabled, 0);
    EXPECT_EQ(quality.values.value.intValue, 2);  // the user's choice stays
    EXPECT_EQ(quality.constrainedValues.size(), 5u);
    closeInstance();
}

TEST_F(Params, WithoutTheParamSuiteNothingIsDeclared)
{
    // With the suite refused, every call except validateParamChanged still answers 0, and no
    // parameter group is created.
    host_.suites().refuse("MediaCore Export Param Suite");
    ASSERT_EQ(driver_.beginInstance(0x00787671), 0);
    EXPECT_EQ(driver_.generateDefaultParams(), 0);
    EXPECT_EQ(driver_.postProcessParams(), 0);
    EXPECT_EQ(driver_.validateParamChanged("ADBEVideoWidth"), 7);
    exParamSummaryRec summary{};
    summary.exportAudio = 1;
    // A marker written in advance, so an untouched summary can be told apart from one the plug-in
    // wrote.
    summary.videoSummary[0] = 'x';
    EXPECT_EQ(driver_.getParamSummary(summary), 0);
    EXPECT_EQ(summary.videoSummary[0], 'x');
    EXPECT_EQ(host_.params().multiGroups(), 0);
    EXPECT_EQ(driver_.endInstance(), 0);
    EXPECT_EQ(host_.outstanding(), "");
}

// Each UTF-16 unit is narrowed to one char, which keeps the ASCII summaries compared here; reading
// stops at the first zero unit or at kPrMaxPath.
std::string text(const prUTF16Char* units)
{
    std::string out;
    for (size_t i = 0; i < kPrMaxPath && units[i]; ++i)
        out += char(units[i]);
    return out;
}

TEST_F(Params, Summaries)
{
    ASSERT_NO_FATAL_FAILURE(openInstance());
    const struct {
        int32_t width, height;
        bool alpha;
        prTime duration;
        double sampleRate;
        int32_t channels;
        int32_t exportAudio;
        const char* video;
        const char* audio;  // "~" when left as the host gave it
    } cases[] = {
        {1920, 1080, false, kTicks / 25, 48000.0, 2, 1, "1920x1080, no alpha, 25.00 fps",
         "Uncompressed, 48000 Hz, Stereo, 16bit"},
        {3840, 2160, true, kTicks / 30000 * 1001, 44100.0, 3, 1, "3840x2160, with alpha, 29.97 fps",
         "Uncompressed, 44100 Hz, 5.1, 16bit"},
        {640, 480, false, 0, 44100.0, 1, 1, "640x480, no alpha, 0.00 fps", "Uncompressed, 44100 Hz, Mono, 16bit"},
        {640, 480, false, kTicks / 60, 48000.0, 4, 1, "640x480, no alpha, 60.00 fps",
         "Uncompressed, 48000 Hz, Unknown, 16bit"},
        {640, 480, false, kTicks / 60, 48000.0, 2, 0, "640x480, no alpha, 60.00 fps", "~"},
    };
    // The cases change the open instance's parameters directly; no new instance is begun between
    // them.
    for (const auto& c : cases) {
        host_.params().setInt("ADBEVideoWidth", c.width);
        host_.params().setInt("ADBEVideoHeight", c.height);
        host_.params().setBool("TESSAROIncludeAlphaChannel", c.alpha);
        host_.params().setTicks("ADBEVideoFPS", c.duration);
        host_.params().setFloat("ADBEAudioRatePerSecond", c.sampleRate);
        host_.params().setInt("ADBEAudioNumChannels", c.channels);
        exParamSummaryRec summary{};
        summary.exportVideo = 1;
        summary.exportAudio = c.exportAudio;
        // The '~' markers let text() show "~" for a field the plug-in leaves alone: the audio
        // summary when audio is off, and the bitrate summary in every case.
        summary.audioSummary[0] = '~';
        summary.bitrateSummary[0] = '~';
        EXPECT_EQ(driver_.getParamSummary(summary), 0);
        EXPECT_EQ(text(summary.videoSummary), c.video);
        EXPECT_EQ(text(summary.audioSummary), c.audio);
        EXPECT_EQ(text(summary.bitrateSummary), "~");
    }
    closeInstance();
}

} // namespace
