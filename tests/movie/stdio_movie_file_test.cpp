#include "movie/stdio_movie_file.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using test_support::readFile;
using test_support::TempDir;
using test_support::writeFile;

// dir and errors are declared before file, so the path and the captured error list exist when file
// is built; file is made but not opened.
struct StdioFileTest : ::testing::Test {
    TempDir dir;
    std::vector<std::string> errors;
    MovieFile file = createMovieFile((dir / "out.mov").string(),
                                     [this](const char* text) { errors.emplace_back(text); });

    size_t write(const std::string& bytes)
    {
        // The record's write takes an int length and returns 0 on success.
        return file.write(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
    }
};

TEST_F(StdioFileTest, WritesSeeksAndClosesThroughEveryOrigin)
{
    // Existing contents longer than anything written later show that open truncates.
    writeFile(dir / "out.mov", "old contents that open must truncate");
    file.open();
    EXPECT_EQ(write("abcdef"), 0u);
    // After "abcdef", seeking to 1 and writing X gives aXcdef at position 2; +2 reaches 4 for Y;
    // the end takes Z, giving aXcdYfZ.
    EXPECT_EQ(file.seek(1, 0), 0);  // from the start
    EXPECT_EQ(write("X"), 0u);
    EXPECT_EQ(file.seek(2, 1), 0);  // from the current position
    EXPECT_EQ(write("Y"), 0u);
    EXPECT_EQ(file.seek(0, 2), 0);  // from the end
    EXPECT_EQ(write("Z"), 0u);
    // An empty write succeeds and changes nothing.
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
    // Seeking to 6 past two written bytes leaves bytes 2 to 5 reading as zero.
    EXPECT_EQ(file.seek(6, 0), 0);
    EXPECT_EQ(write("c"), 0u);
    EXPECT_EQ(file.close(), 0);
    EXPECT_EQ(readFile(dir / "out.mov"), std::string("ab\0\0\0\0c", 7));
}

TEST_F(StdioFileTest, CopiesShareTheOneFile)
{
    // The copy is made before open, yet it writes into the file that open made.
    const MovieFile copy = file;
    file.open();
    EXPECT_EQ(copy.write(reinterpret_cast<const uint8_t*>("hi"), 2), 0u);
    file = MovieFile{};  // dropping the record closes nothing
    EXPECT_EQ(copy.close(), 0);
    EXPECT_EQ(readFile(dir / "out.mov"), "hi");
}

TEST_F(StdioFileTest, MembersOnAFileThatIsNotOpenFailAndReport)
{
    // Close on a file that is not open returns -1 without a report, so only two texts are
    // expected.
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
    // A negative offset fails with the negated errno, and the report adds the system's text.
    EXPECT_EQ(file.seek(-5, 0), -EINVAL);  // the system's reason
    // A negative length fails with no system reason, so the text has no suffix.
    EXPECT_EQ(file.write(reinterpret_cast<const uint8_t*>("x"), -1), size_t(-1));  // none
    EXPECT_EQ(errors, (std::vector<std::string>{"Could not seek in file: Invalid argument", "Could not write to file"}));
    EXPECT_EQ(file.close(), 0);
}

TEST_F(StdioFileTest, FullDeviceFailsTheWriteOrTheClose)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    MovieFile full = createMovieFile("/dev/full", [this](const char* text) { errors.emplace_back(text); });
    full.open();
    // A 64 KiB block outruns stdio buffering, so a full device may fail at the write or only at
    // close.
    const std::string block(1 << 16, 'x');  // more than stdio buffers
    // Answered with the system's reason, negated, for the movie writer to name.
    const size_t written = full.write(reinterpret_cast<const uint8_t*>(block.data()), int(block.size()));
    const int closed = full.close();
    EXPECT_TRUE(written == size_t(-ENOSPC) || closed == -ENOSPC) << int(written) << " " << closed;
    // A written value of 0 means the failure was deferred to close.
    if (written != 0) {
        EXPECT_EQ(written, size_t(-ENOSPC));
        EXPECT_EQ(errors, std::vector<std::string>{"Could not write to file: No space left on device"});
    }
}

// The failure names the system's reason: a folder where the file was to be, a name too long.
TEST_F(StdioFileTest, OpenFailureThrowsWithTheSystemsReason)
{
    const struct {
        std::string path;
        const char* text;
    } cases[] = {
        {(dir / "no such folder" / "out.mov").string(), "couldn't open output file: No such file or directory"},
        {dir.path().string(), "couldn't open output file: Is a directory"},
        {(dir / (std::string(300, 'm') + ".mov")).string(), "couldn't open output file: File name too long"},
    };
    for (const auto& c : cases) {
        // With a null callback, failures still return -1 and report nothing.
        MovieFile unopened = createMovieFile(c.path, nullptr);
        try {
            unopened.open();
            ADD_FAILURE() << "opened " << c.path;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
        EXPECT_EQ(unopened.write(reinterpret_cast<const uint8_t*>("x"), 1), size_t(-1));  // no callback: no fault
    }
}

TEST_F(StdioFileTest, OpeningAgainStartsTheFileAfresh)
{
    file.open();
    EXPECT_EQ(write("first attempt"), 0u);
    // Opening again truncates, so the first attempt's bytes are gone.
    file.open();
    EXPECT_EQ(write("2nd"), 0u);
    EXPECT_EQ(file.close(), 0);
    EXPECT_EQ(readFile(dir / "out.mov"), "2nd");
}

} // namespace
