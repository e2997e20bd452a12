// What reaches the codec through a render: the quality the project saved, and every frame in its
// place however many workers encode them.

#include "tests/after_effects/movie_frames.h"
#include "tests/after_effects/render_sources.h"
#include "tests/after_effects/rendering_plugin.h"

#include "hosts/after_effects/world_pixels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ae_host::OutputSpecSettings;
using ae_test::RenderingPlugin;

using RenderedQuality = RenderingPlugin;

// Two outputs are opened from saved options with quality 1 and 5. Each decoded frame must equal
// the codec's own encoding at that quality, and the mean PSNR against the test picture must be
// more than 3 dB higher at 5.
TEST_F(RenderedQuality, IsTheOneTheProjectSaved)
{
    OutputSpecSettings settings;
    settings.duration = {8, 25};
    settings.soundRate = 0;
    std::vector<double> psnr;
    for (const int quality : {1, 5}) {
        const std::string name = "quality" + std::to_string(quality) + ".mov";
        const AEIO_OutSpecH spec =
            openOutput(R"({"quality":)" + std::to_string(quality) + "}" + std::string(1, '\0'), settings, name);
        ASSERT_EQ(render(spec, {ae_test::paintTestPicture, nullptr}).result, A_Err_NONE);

        const std::vector<ae_test::DecodedPicture> decoded = ae_test::decodedFrames(pathOf(name));
        ASSERT_EQ(decoded.size(), 8u);
        ae_host::Worlds worlds;
        PF_EffectWorld& world = *worlds.make(settings.width, settings.height, PF_PixelFormat_ARGB32);
        double sum = 0.0;
        for (size_t frame = 0; frame < decoded.size(); ++frame) {
            ae_test::paintTestPicture(int64_t(frame), world, PF_PixelFormat_ARGB32);
            EXPECT_EQ(decoded[frame], ae_test::encodedDirectly(world, kHostFormatAfterEffects8, kCodecAlphaPresent, quality))
                << "quality " << quality << ", frame " << frame;
            sum += ae_test::psnrAgainst(ae_test::testPicture(settings.width, settings.height, int64_t(frame)),
                                        decoded[frame], settings.width, settings.height);
        }
        psnr.push_back(sum / double(decoded.size()));
    }
    EXPECT_GT(psnr[1], psnr[0] + 3.0) << "quality 1: " << psnr[0] << " dB, quality 5: " << psnr[1] << " dB";
}

// One flat colour per frame, far apart from frame to frame.
std::array<int, 3> colourOf(int64_t frame)
{
    // The green term is 255 - (frame * 11 % 256). Frame 1 gives {37, 244, 90} and frame 2 gives
    // {74, 233, 180}.
    return {int(frame * 37 % 256), int(255 - frame * 11 % 256), int(frame * 90 % 256)};
}

// Fills every pixel of an RGBA buffer with the frame's colour at full alpha. paintWorld then
// converts the buffer into the world's own format.
bool paintColour(int64_t frame, PF_EffectWorld& world, PF_PixelFormat format)
{
    const std::array<int, 3> colour = colourOf(frame);
    std::vector<uint8_t> rgba(size_t(world.width) * size_t(world.height) * 4);
    for (size_t pixel = 0; pixel < rgba.size(); pixel += 4) {
        rgba[pixel] = uint8_t(colour[0]);
        rgba[pixel + 1] = uint8_t(colour[1]);
        rgba[pixel + 2] = uint8_t(colour[2]);
        rgba[pixel + 3] = 255;
    }
    ae_host::paintWorld(rgba.data(), world, format);
    return true;
}

TEST_F(RenderedQuality, KeepsEveryFrameInItsPlaceWithSeveralWorkers)
{
    // Four workers from the start and at most four, so frames are encoded side by side and must
    // still land in order. The log line waited for below shows the setting took effect.
    log_.configureExporter(R"({"initialWorkers": 4, "maxWorkers": 4})");
    OutputSpecSettings settings;
    settings.width = 32;
    settings.height = 16;
    settings.duration = {40, 25};
    const AEIO_OutSpecH spec = addOutput(settings);
    std::string sent;
    const ae_host::RenderSources sources{paintColour, ae_test::recordedTone(settingsOf(spec), sent)};
    ASSERT_EQ(render(spec, sources, ae_host::RenderPlan{{1, 2, 1, 3}, {700, 3000}}).result, A_Err_NONE);
    log_.waitFor("  initial: 4");

    const std::vector<ae_test::DecodedPicture> decoded = ae_test::decodedFrames(pathOf("out.mov"));
    ASSERT_EQ(decoded.size(), 40u);
    int64_t shown = 0;
    // `shown` is the first frame of the current run, so runs of 1, 2, 1, 3 expect the colours of
    // frames 0, 1, 1, 3, 4, 4, 4 and so on. Decoded channels are scaled from 32768 down to 255 and
    // must match within 3 levels.
    for (size_t frame = 0, run = 0; frame < decoded.size(); ++run) {
        const A_long runs[] = {1, 2, 1, 3};
        for (A_long i = 0; i < runs[run % 4] && frame < decoded.size(); ++i, ++frame) {
            // Reads the centre pixel of the 32 by 16 picture.
            const std::array<int, 4> pixel = ae_test::decodedPixel(decoded[frame], 32, 16, 16, 8);
            for (size_t c = 0; c < 3; ++c)
                EXPECT_NEAR(pixel[c] * 255.0 / 32768.0, colourOf(shown)[c], 3.0) << "frame " << frame << " channel " << c;
        }
        shown = int64_t(frame);
    }
}

} // namespace
