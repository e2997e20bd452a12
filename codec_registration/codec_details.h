#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

enum class TessaroQuality : int { Good = 1, VeryGood = 2, Excellent = 3, Optimal = 4, Best = 5 };

struct QualityCodecDetails {
    bool enabled = false;
    // Consulted only when the codec has sub-types.
    std::map<std::array<char, 4>, bool> qualityForSubType;
    // Quality value to display name; the first and last keys bound the hosts' quality parameters.
    std::map<int, std::string> names;
    int defaultQuality = 0;
};

// The codec's constant description: everything a host shows or registers about it.
struct CodecDetails {
    std::string fullName;
    std::string formatName;
    std::string shortName;
    std::string extension;
    std::array<char, 4> fileType;
    std::array<char, 4> fourCC;
    std::vector<std::pair<std::array<char, 4>, std::string>> subTypes;
    std::array<char, 4> defaultSubType;
    bool hostFrames16Bit;
    bool hasAlphaOption;
    bool hasChunkCountOption;
    QualityCodecDetails quality;
    int paramsVersion;
    std::string codecGroupId;
    std::string alphaParamId;
    std::string chunkCountParamId;
    // Four-character constants, first character in the most significant byte.
    uint32_t importerType;
    uint32_t aeModuleSignature;
    uint32_t creator;
    uint32_t aeCreateType;
    uint32_t aeReadType;

    bool hasSubTypes() const { return !subTypes.empty(); }
    // Throws std::out_of_range for an unknown sub-type of a codec that has sub-types.
    bool hasQualityForSubType(std::array<char, 4> subType) const;
};

extern const CodecDetails kCodecDetails;
