// Texts the module writes into the host's records: built from the codec description, and kept
// inside their fields.

#include "plugin/after_effects/host_text.h"
#include "plugin/after_effects/module_registration.h"
#include "plugin/after_effects/output_info.h"
#include "tests/after_effects/test_codec_details.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace {

using ae_test::codecWithEverySetting;

// Copies up to and including the source's terminating zero with no bound on the destination, just
// as the host's strcpy does, so any cut to a field's size has to be made by the code under test
// before it calls this.
A_char* plainCopy(A_char* destination, const A_char* source)
{
    return std::strcpy(destination, source);
}

// The host's string copy as After Effects lends it: it knows nothing of the destination's size.
PF_ANSICallbacksSuite1 hostStringCopy()
{
    // Value-initialised, so every callback in the suite except strcpy is null.
    PF_ANSICallbacksSuite1 ansi{};
    ansi.strcpy = plainCopy;
    return ansi;
}

// Lines are joined by carriage returns. With the first sub-type, quality 5 is named Best; with the
// second sub-type, no quality line is written at all, even for 7. Back on the first sub-type, 7
// has no name, and the lookup throws std::out_of_range.
TEST(OutputInfoText, NamesEverySettingTheCodecOffers)
{
    const CodecDetails every = codecWithEverySetting();
    OutputOptions options(every);
    options.quality = 5;
    EXPECT_EQ(outputInfoText(every, options), "With Quality\rQuality setting: Best\rChunk count: Auto");
    options.chunkCount = 3;
    options.subType = every.subTypes[1].first;
    EXPECT_EQ(outputInfoText(every, options), "Without Quality\rChunk count: 3");
    options.quality = 7;
    EXPECT_EQ(outputInfoText(every, options), "Without Quality\rChunk count: 3");
    options.subType = every.subTypes[0].first;
    EXPECT_THROW(outputInfoText(every, options), std::out_of_range);
}

TEST(OutputInfoText, TheTypeFitsItsFieldWithItsNul)
{
    const std::string type = outputTypeText(kCodecDetails);
    EXPECT_EQ(type, "MOV (Quicktime Tessaro Format)");
    // The 30-character type and its terminating zero fill the 31-byte field exactly.
    EXPECT_EQ(type.size() + 1, 31u);
}

// A field with guard bytes on both sides.
struct GuardedField {
    // Arrays of char have no alignment needs, so a write that runs past field lands in after and
    // changes a guard byte.
    char before[8];
    char field[8];
    char after[8];
};

TEST(HostText, IsCutToItsFieldAndAlwaysTerminated)
{
    const PF_ANSICallbacksSuite1 ansi = hostStringCopy();
    const struct {
        std::string text;
        size_t capacity;
        // Capacity counts the zero: 8 keeps at most seven characters, as "much to" shows; capacity
        // 1 writes only the zero, and capacity 0 writes nothing, so the field stays all 'g'.
        std::string stored;  // the field's bytes up to its capacity
    } cases[] = {
        {"short", 8, std::string("short\0gg", 8)},
        {"exactly", 8, std::string("exactly\0", 8)},
        {"much too long", 8, std::string("much to\0", 8)},
        {"anything", 1, std::string("\0ggggggg", 8)},
        {"anything", 0, std::string("gggggggg", 8)},
    };
    for (const auto& test : cases) {
        GuardedField guarded;
        std::memset(&guarded, 'g', sizeof guarded);
        copyIntoField(ansi, guarded.field, test.capacity, test.text);
        EXPECT_EQ(std::string(guarded.field, 8), test.stored) << test.text << " into " << test.capacity;
        EXPECT_EQ(std::string(guarded.before, 8), std::string(8, 'g'));
        EXPECT_EQ(std::string(guarded.after, 8), std::string(8, 'g'));
    }
}

TEST(ModuleInfo, ALongFormatNameIsCutToThirtyOneCharacters)
{
    CodecDetails details = kCodecDetails;
    details.formatName = std::string(40, 'n');
    AEIO_ModuleInfo info{};
    fillModuleInfo(details, hostStringCopy(), info);
    // The 32-byte name field takes the first 31 characters of the 40 and then a terminating zero.
    EXPECT_EQ(std::string(info.name, sizeof info.name), std::string(31, 'n') + '\0');
}

} // namespace
