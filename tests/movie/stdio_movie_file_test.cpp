#include "movie/stdio_movie_file.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using test_support::readFile;
using test_support::TempDir;
using test_support::writeFile;

struct StdioFileTest : ::testing::Test {
    TempDir dir;
    std::vector<std::string> errors;
    MovieFile file = createMovieFile((dir / "out.mov").string(),
                                     [this](const char* text) { errors.emplace_back(text); });

    size_t write(const std::string& bytes)
    {
        return file.write(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
    }
};

TEST_F(StdioFileTest, WritesSeeksAndClosesThroughEveryOrigin)
{
    writeFile(dir / "out.mov", "old contents that open must truncate");
    file.open();
    EXPECT_EQ(write("abcdef"), 0u);
    EXPECT_EQ(file.seek(1, 0), 0);  // from the start
    EXPECT_EQ(write("X"), 0u);
    EXPECT_EQ(file.seek(2, 1), 0);  // from the current position
    EXPECT_EQ(write("Y"), 0u);
    EXPECT_EQ(file.seek(0, 2), 0);  // from the end
    EXPECT_EQ(write("Z"), 0u);
    EXPECT_EQ(write(""), 0u);
    EXPECT_EQ(file.close(), 0);
    EXPECT_EQ(readFile(dir / "out.mov"), "aXcdYfZ");
    EXPECT_TRUE(errors.empty());
}

TEST_F(StdioFileTest, SeekPastTheEndLeavesAZeroFilledGap)
{
    // The muxer skips over the space it reserves for the movie header before anything is there.
    file.open();
    EXPECT_EQ(write("ab"), 0u);
    EXPECT_EQ(file.seek(6, 0), 0);
    EXPECT_EQ(write("c"), 0u);
    EXPECT_EQ(file.close(), 0);
    EXPECT_EQ(readFile(dir / "out.mov"), std::string("ab\0\0\0\0c", 7));
}

TEST_F(StdioFileTest, CopiesShareTheOneFile)
{
    const MovieFile copy = file;
    file.open();
    EXPECT_EQ(copy.write(reinterpret_cast<const uint8_t*>("hi"), 2), 0u);
    file = MovieFile{};  // dropping the record closes nothing
    EXPECT_EQ(copy.close(), 0);
    EXPECT_EQ(readFile(dir / "out.mov"), "hi");
}

TEST_F(StdioFileTest, MembersOnAFileThatIsNotOpenFailAndReport)
{
    for (int round = 0; round < 2; ++round) {  // before open, and after close
        errors.clear();
        EXPECT_EQ(write("x"), size_t(-1));
        EXPECT_EQ(file.seek(0, 0), -1);
        EXPECT_EQ(file.close(), -1);
        EXPECT_EQ(errors, (std::vector<std::string>{"Could not write to file", "Could not seek in file"}));
        file.open();
        EXPECT_EQ(file.close(), 0);
    }
}

TEST_F(StdioFileTest, FailuresAreReported)
{
    file.open();
    EXPECT_EQ(file.seek(-5, 0), -1);
    EXPECT_EQ(file.write(reinterpret_cast<const uint8_t*>("x"), -1), size_t(-1));
    EXPECT_EQ(errors, (std::vector<std::string>{"Could not seek in file", "Could not write to file"}));
    EXPECT_EQ(file.close(), 0);
}

TEST_F(StdioFileTest, FullDeviceFailsTheWriteOrTheClose)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    MovieFile full = createMovieFile("/dev/full", [this](const char* text) { errors.emplace_back(text); });
    full.open();
    const std::string block(1 << 16, 'x');  // more than stdio buffers
    const bool writeFailed =
        full.write(reinterpret_cast<const uint8_t*>(block.data()), int(block.size())) == size_t(-1);
    const bool closeFailed = full.close() != 0;
    EXPECT_TRUE(writeFailed || closeFailed);
    if (writeFailed) {
        EXPECT_EQ(errors, std::vector<std::string>{"Could not write to file"});
    }
}

TEST_F(StdioFileTest, OpenFailureThrows)
{
    MovieFile missing = createMovieFile((dir / "no such folder" / "out.mov").string(), nullptr);
    try {
        missing.open();
        FAIL() << "opened a file in a missing folder";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "couldn't open output file");
    }
    EXPECT_EQ(missing.write(reinterpret_cast<const uint8_t*>("x"), 1), size_t(-1));  // no callback: no fault
}

TEST_F(StdioFileTest, OpeningAgainStartsTheFileAfresh)
{
    file.open();
    EXPECT_EQ(write("first attempt"), 0u);
    file.open();
    EXPECT_EQ(write("2nd"), 0u);
    EXPECT_EQ(file.close(), 0);
    EXPECT_EQ(readFile(dir / "out.mov"), "2nd");
}

} // namespace
