// An export that fails once its movie is begun, through the whole job as Premiere Pro runs it: the
// half-made movie (here the sound the exporter wrote first, finished as a movie of sound alone) is
// removed, or, where it cannot be removed, emptied with a word to the user. Nothing is left that a
// player takes for the movie.

#include "tests/premiere/export_fixture.h"

#include "tests/movie/movie_probe.h"

#include "hosts/premiere/export_job.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using host_support::DiscardedOutput;

class FailedExport : public ::testing::Test {
protected:
    FailedExport() : plugin_(TESSARO_PREMIERE_PLUGIN_PATH)
    {
        host_.source().setInt32(exSourceInfo_VideoWidth, 32);
        host_.source().setInt32(exSourceInfo_VideoHeight, 16);
        // Every frame is refused, once the sound track and the header are in the file.
        host_.frames().reportRowBytes(-32 * 8);
    }

    // Exports into `output`, which holds an older movie of the user's.
    premiere_host::ExportOutcome exportOver(const fs::path& output)
    {
        premiere_host::ExportRequest request;
        request.output = output.string();
        request.endTime = 3 * (kPrTicksPerSecond / 25);
        const premiere_host::ExportOutcome outcome = premiere_host::runExportJob(host_, plugin_, request);
        EXPECT_NE(outcome.answer, 0) << output;
        EXPECT_EQ(outcome.fileOpens, 1) << output;
        EXPECT_EQ(host_.outstanding(), "") << output;
        return outcome;
    }

    premiere_test::PluginEnvironment environment_;
    premiere_host::PremiereHost host_;
    const premiere_host::PluginLibrary plugin_;
    const test_support::TempDir folder_;
};

TEST_F(FailedExport, RemovesTheHalfMadeMovie)
{
    const fs::path movie = folder_ / "old.mov";
    test_support::writeFile(movie, "the user's old movie");
    const premiere_host::ExportOutcome outcome = exportOver(movie);
    EXPECT_EQ(outcome.discarded.kind, DiscardedOutput::kRemoved);
    EXPECT_EQ(outcome.discarded.note, "");
    EXPECT_FALSE(fs::exists(movie));
}

// The link is the user's: the movie behind it is emptied, and the user told so.
TEST_F(FailedExport, ThroughALinkEmptiesTheMovieAndSaysSo)
{
    const fs::path target = folder_ / "target.mov";
    test_support::writeFile(target, "the user's old movie");
    fs::create_symlink(target, folder_ / "link.mov");
    const premiere_host::ExportOutcome outcome = exportOver(folder_ / "link.mov");
    EXPECT_EQ(outcome.discarded.kind, DiscardedOutput::kEmptied);
    EXPECT_EQ(outcome.discarded.note,
              (folder_ / "link.mov").string() + ": the failed export's movie could not be removed (it is reached "
                                                 "through a link, which is the user's): it was emptied, so that "
                                                 "nothing takes it for a movie");
    EXPECT_TRUE(fs::is_symlink(folder_ / "link.mov"));
    EXPECT_EQ(fs::file_size(target), 0u);
    EXPECT_FALSE(movie_test::readsAsMovie(target));
}

TEST_F(FailedExport, InAFolderThatCannotBeWrittenEmptiesTheMovieAndSaysSo)
{
    const fs::path locked = folder_ / "locked";
    fs::create_directory(locked);
    const fs::path movie = locked / "old.mov";
    test_support::writeFile(movie, "the user's old movie");
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    if (access(locked.c_str(), W_OK) == 0) {
        fs::permissions(locked, fs::perms::owner_all);
        GTEST_SKIP() << "the process writes read-only folders (it runs as root): the link case takes the same "
                        "road to the emptying";
    }
    const premiere_host::ExportOutcome outcome = exportOver(movie);
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(outcome.discarded.kind, DiscardedOutput::kEmptied);
    EXPECT_NE(outcome.discarded.note.find(std::string("(") + std::strerror(EACCES) + "): it was emptied"),
              std::string::npos)
        << outcome.discarded.note;
    EXPECT_EQ(fs::file_size(movie), 0u);
}

} // namespace
