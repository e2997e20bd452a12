// A movie's sample description says how large its pictures are, and the host makes every frame
// buffer that large before the frame is read. A description that the movie's first coded frame
// does not bear out is refused when the file is opened, on the synchronous and the asynchronous
// road, before the host makes any frame buffer, and the log says why.

#include "tests/premiere/import_fixture.h"

#include "tests/support/temp_dir.h"

#include "hosts/premiere/async_importer_driver.h"

#include <filesystem>
#include <string>

namespace {

using premiere_host::AsyncImporterDriver;
using premiere_host::HostOperation;
using premiere_test::ImportFixture;

struct Claim {
    const char* name;
    int claimedWidth, claimedHeight;  // the sample description's
    int width, height;                // the coded frames'
    bool firstFrameBroken;
    const char* logged;  // after "cannot import PATH - "
};

const Claim kRefusedClaims[] = {
    {"the largest picture over small frames", 16384, 16384, 64, 48, false,
     "the movie says its pictures are 16384x16384 but its first frame is 64x48"},
    {"smaller than its frames", 32, 24, 64, 48, false,
     "the movie says its pictures are 32x24 but its first frame is 64x48"},
    {"as many pixels, other sides", 96, 32, 64, 48, false,
     "the movie says its pictures are 96x32 but its first frame is 64x48"},
    {"a first frame that shows no size", 16384, 16384, 64, 48, true,
     "its first frame does not show its picture size - bad frame - format not QVX1"},
};

class SizeClaims : public ImportFixture {
protected:
    // Three coded frames of width x height under a sample description of the claimed size.
    std::filesystem::path claimMovie(const Claim& claim, const std::string& name)
    {
        movie_test::MovieSpec spec;
        spec.settings.width = claim.claimedWidth;
        spec.settings.height = claim.claimedHeight;
        spec.samples = premiere_test::encodedFrames(claim.width, claim.height, 3);
        if (claim.firstFrameBroken)
            spec.samples[0][0] = '0';  // the packed frame's magic, "1XVQ"
        return premiere_test::writeImportMovie(folder_ / name, spec).path;
    }
};

TEST_F(SizeClaims, AClaimTheFirstFrameDoesNotBearOutIsRefusedAtOpen)
{
    for (const Claim& claim : kRefusedClaims) {
        const std::filesystem::path movie = claimMovie(claim, std::string(claim.name) + ".mov");
        EXPECT_EQ(importer_.openFile(movie.string()), imResult_BadFile) << claim.name;
        EXPECT_EQ(importer_.fileRef(), nullptr) << claim.name;
        EXPECT_NE(environment_.logLinesThrough("cannot import " + movie.string() + " - " + claim.logged).size(), 0u)
            << claim.name;
        EXPECT_EQ(importer_.closeFile(), 0) << claim.name;
    }
    EXPECT_EQ(host_.faults().calls(HostOperation::CreatePPix), 0);
    EXPECT_EQ(premiere_test::openDescriptors(), descriptorsBefore_);

    // The same frames under a description they bear out.
    const std::filesystem::path honest = claimMovie({"honest", 64, 48, 64, 48, false, ""}, "honest.mov");
    const imFileInfoRec8 info = openAndDescribe(honest.string());
    PPixHand frame = nullptr;
    ASSERT_EQ(frameAt(timeOf(2, info), frame, 64, 48), 0);
    EXPECT_EQ(host_.frames().dispose(frame), 0);
}

// The asynchronous importer reads the file through a stream of its own. The file is the one the
// record opened, but it may have been rewritten since and no longer hold the movie the record
// read: the asynchronous importer holds the claim of the movie it finds against its frames itself.
TEST_F(SizeClaims, TheAsynchronousImporterHoldsTheClaimOfWhatItOpens)
{
    const std::filesystem::path movie = claimMovie({"honest", 64, 48, 64, 48, false, ""}, "async.mov");
    openAndDescribe(movie.string());
    const std::string before = host_.outstanding();  // the open file's
    for (const Claim& claim : kRefusedClaims) {
        test_support::writeFile(movie, test_support::readFile(claimMovie(claim, "replacement.mov")));
        int32_t created = -1;
        {
            AsyncImporterDriver async(importer_, created);
            EXPECT_EQ(async.importer(), nullptr) << claim.name;
        }
        EXPECT_EQ(created, imResult_OtherError) << claim.name;
        EXPECT_NE(environment_.logLinesThrough(std::string("import error: ") + claim.logged).size(), 0u) << claim.name;
        EXPECT_EQ(host_.outstanding(), before) << claim.name;
    }
    EXPECT_EQ(host_.faults().calls(HostOperation::CreatePPix), 0);
}

} // namespace
