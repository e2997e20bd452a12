/*
 * Checks the codec's fixed description and its subtype quality lookup. It checks that the pixel
 * format size depends only on quality, and that the shared registry is built on first use, which
 * also sets the log name. Finally, it checks that after a reset the registry is built afresh while
 * an earlier copy still makes encoders and decoders. The log-name test relies on its process not
 * having built a registry beforehand.
 */
#include "codec_registration/codec_registry.h"
#include "codec_registration/four_char_code.h"

#include <gtest/gtest.h>

namespace {

TEST(CodecDetails, DescribesTessaro)
{
    const CodecDetails& details = CodecRegistry::details();
    EXPECT_EQ(details.fullName, "Tessaro by Orvane");
    EXPECT_EQ(details.formatName, "Quicktime Tessaro Format");
    EXPECT_EQ(details.shortName, "Tessaro");
    EXPECT_EQ(details.extension, "mov");
    EXPECT_EQ(memoryOrderCode(details.fourCC), 0x63787671u);  // bytes q v x c
    EXPECT_EQ(memoryOrderCode(details.fileType), 0x00787671u);  // bytes q v x NUL
    EXPECT_FALSE(details.hasSubTypes());
    EXPECT_TRUE(details.hasQualityForSubType({'a', 'b', 'c', 'd'}));
    // Quality names run from key 1 to key 5, and the default quality's name is "Optimal".
    EXPECT_EQ(details.quality.names.begin()->first, 1);
    EXPECT_EQ(details.quality.names.rbegin()->first, 5);
    EXPECT_EQ(details.quality.names.at(details.quality.defaultQuality), "Optimal");
    EXPECT_EQ(details.importerType, 0x51565850u);  // 'QVXP': stored as the bytes P X V Q
    EXPECT_EQ(details.aeModuleSignature, 0x51565841u);
    EXPECT_EQ(details.aeCreateType, 0x5156585Fu);
    EXPECT_EQ(details.paramsVersion, 7);
}

TEST(CodecDetails, SubTypeQualityLookupThrowsForUnknownSubType)
{
    // A copy of the codec details given one subtype. While quality is enabled, a subtype missing
    // from qualityForSubType throws out_of_range. Once quality is disabled, the same lookup
    // returns false without throwing.
    CodecDetails withSubTypes = kCodecDetails;
    withSubTypes.subTypes = {{{'a', 'b', 'c', 'd'}, "ABCD"}};
    withSubTypes.quality.qualityForSubType = {{{'a', 'b', 'c', 'd'}, false}};
    EXPECT_FALSE(withSubTypes.hasQualityForSubType({'a', 'b', 'c', 'd'}));
    EXPECT_THROW(withSubTypes.hasQualityForSubType({'z', 'z', 'z', 'z'}), std::out_of_range);
    withSubTypes.quality.enabled = false;
    EXPECT_FALSE(withSubTypes.hasQualityForSubType({'z', 'z', 'z', 'z'}));
}

TEST(CodecRegistry, PixelFormatSizeDependsOnlyOnBestQuality)
{
    // Quality 5 gives 1.032, and every other value from 0 to 6 gives 0.793, with either alpha
    // setting and any subtype code.
    for (int quality : {0, 1, 2, 3, 4, 5, 6})
        for (CodecAlpha alpha : {kCodecAlphaNone, kCodecAlphaPresent})
            EXPECT_DOUBLE_EQ(CodecRegistry::getPixelFormatSize(alpha, {'x', 'x', 'x', 'x'}, quality),
                             quality == 5 ? 1.032 : 0.793);
}

// Runs in a process of its own (one test per process), so nothing has built a registry yet.
TEST(CodecRegistry, LogNameIsEmptyUntilTheFirstRegistry)
{
    // The name stays empty until codec() first builds the registry.
    EXPECT_EQ(CodecRegistry::logName(), "");
    ASSERT_TRUE(CodecRegistry::codec());
    EXPECT_EQ(CodecRegistry::logName(), "Tessaro (Metal)");
}

// The factories hand their parameters to the codec's (a stand-in here) and give back what it made.
void expectFactoriesMake(const CodecRegistry& registry)
{
    // The 64, 32, format and quality 3 handed to the factories must be readable back from the
    // encoder and decoder they return.
    const FrameDef frameDef(64, 32, 0x10202);
    const EncoderPtr encoder = registry.encoderFactory(
        std::make_unique<EncoderParametersBase>(frameDef, kCodecAlphaPresent, std::array<char, 4>{}, false,
                                                std::array<uint32_t, 2>{}, 3));
    ASSERT_TRUE(encoder);
    EXPECT_EQ(encoder->parameters().frameDef.width, 64);
    EXPECT_EQ(encoder->parameters().quality, 3);
    const DecoderPtr decoder = registry.decoderFactory(std::make_unique<DecoderParametersBase>(frameDef));
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->parameters().frameDef.height, 32);
    EXPECT_EQ(decoder->parameters().frameDef.format, 0x10202u);
}

TEST(CodecRegistry, ResetRegistryIsRebuiltAndCopiesKeepWorking)
{
    // codec() returns a reference to the shared pointer itself, so resetting it empties the
    // registry's own slot. The next call builds a new registry. The copy taken beforehand keeps
    // working factories, and the log name stays set after the rebuild.
    std::shared_ptr<CodecRegistry>& shared = CodecRegistry::codec();
    expectFactoriesMake(*shared);
    const CodecRegistry copy = *shared;
    shared.reset();  // what the shut-down hooks do

    std::shared_ptr<CodecRegistry>& again = CodecRegistry::codec();
    ASSERT_TRUE(again);
    expectFactoriesMake(copy);
    expectFactoriesMake(*again);
    EXPECT_EQ(CodecRegistry::logName(), "Tessaro (Metal)");
}

} // namespace
