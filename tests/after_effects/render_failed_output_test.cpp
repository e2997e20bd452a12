// A render that fails once the module has begun its movie: the render queue removes the half-made
// movie (two frames and their sound, finished by the end of the render: a movie that plays), or,
// where it cannot be removed, empties it with a word to the user.

#include "tests/after_effects/render_sources.h"
#include "tests/after_effects/rendering_plugin.h"
#include "tests/movie/movie_probe.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using host_support::DiscardedOutput;

constexpr A_Err kFailedQuery = 0x4242;

class FailedRender : public ae_test::RenderingPlugin {
protected:
    // Renders into `name`, which holds an older movie of the user's; the host fails the sound
    // query of the third sound chunk, once two frames are in the movie.
    ae_host::RenderOutcome renderOver(const std::string& name)
    {
        ae_host::OutputSpecSettings settings;
        settings.width = 16;
        settings.height = 8;
        settings.duration = {10, 25};
        const AEIO_OutSpecH spec = addOutput(settings, name);
        host_.record().failCall("AEGP_GetOutSpecSoundRate", kFailedQuery, 3);
        std::string sent;
        const ae_host::RenderOutcome outcome = render(spec, ae_test::testSources(settingsOf(spec), sent));
        host_.record().clearFailures();
        EXPECT_EQ(outcome.result, kFailedQuery) << name;
        EXPECT_EQ(outcome.failed, "AEIO_AddSoundChunk") << name;
        EXPECT_GE(outcome.frames, 1) << name;
        return outcome;
    }
};

TEST_F(FailedRender, RemovesTheHalfMadeMovie)
{
    test_support::writeFile(pathOf("old.mov"), "the user's old movie");
    const ae_host::RenderOutcome outcome = renderOver("old.mov");
    EXPECT_EQ(outcome.discarded.kind, DiscardedOutput::kRemoved);
    EXPECT_EQ(outcome.discarded.note, "");
    EXPECT_FALSE(fs::exists(pathOf("old.mov")));
}

// The link is the user's: the movie behind it is emptied, and the user told so.
TEST_F(FailedRender, ThroughALinkEmptiesTheMovieAndSaysSo)
{
    test_support::writeFile(pathOf("target.mov"), "the user's old movie");
    fs::create_symlink(pathOf("target.mov"), pathOf("link.mov"));
    const ae_host::RenderOutcome outcome = renderOver("link.mov");
    EXPECT_EQ(outcome.discarded.kind, DiscardedOutput::kEmptied);
    EXPECT_EQ(outcome.discarded.note,
              pathOf("link.mov").string() + ": the failed export's movie could not be removed (it is reached "
                                            "through a link, which is the user's): it was emptied, so that "
                                            "nothing takes it for a movie");
    EXPECT_TRUE(fs::is_symlink(pathOf("link.mov")));
    EXPECT_EQ(fs::file_size(pathOf("target.mov")), 0u);
    EXPECT_FALSE(movie_test::readsAsMovie(pathOf("target.mov")));
}

TEST_F(FailedRender, InAFolderThatCannotBeWrittenEmptiesTheMovieAndSaysSo)
{
    fs::create_directory(pathOf("locked"));
    test_support::writeFile(pathOf("locked/old.mov"), "the user's old movie");
    fs::permissions(pathOf("locked"), fs::perms::owner_read | fs::perms::owner_exec);
    if (access(pathOf("locked").c_str(), W_OK) == 0) {
        fs::permissions(pathOf("locked"), fs::perms::owner_all);
        GTEST_SKIP() << "the process writes read-only folders (it runs as root): the link case takes the same "
                        "road to the emptying";
    }
    const ae_host::RenderOutcome outcome = renderOver("locked/old.mov");
    fs::permissions(pathOf("locked"), fs::perms::owner_all);
    EXPECT_EQ(outcome.discarded.kind, DiscardedOutput::kEmptied);
    EXPECT_NE(outcome.discarded.note.find(std::string("(") + std::strerror(EACCES) + "): it was emptied"),
              std::string::npos)
        << outcome.discarded.note;
    EXPECT_EQ(fs::file_size(pathOf("locked/old.mov")), 0u);
}

// Media that give out during the render: the render fails at the frame they could not give, the
// module still ends its movie, and the half-made movie goes.
TEST_F(FailedRender, WhoseMediaGiveOutRemovesTheHalfMadeMovie)
{
    test_support::writeFile(pathOf("old.mov"), "the user's old movie");
    ae_host::OutputSpecSettings settings;
    settings.width = 16;
    settings.height = 8;
    settings.duration = {10, 25};
    const AEIO_OutSpecH spec = addOutput(settings, "old.mov");
    std::string sent;
    ae_host::RenderSources sources = ae_test::testSources(settingsOf(spec), sent);
    sources.picture = [](int64_t frame, PF_EffectWorld& world, PF_PixelFormat format) {
        return frame < 6 && ae_test::paintTestPicture(frame, world, format);
    };
    const ae_host::RenderOutcome outcome = render(spec, sources);
    EXPECT_EQ(outcome.result, A_Err_GENERIC);
    EXPECT_EQ(outcome.failed, "frame 6 of 10 could not be rendered");
    EXPECT_EQ(outcome.frames, 6);
    EXPECT_EQ(outcome.discarded.kind, DiscardedOutput::kRemoved);
    EXPECT_FALSE(fs::exists(pathOf("old.mov")));
}

} // namespace
