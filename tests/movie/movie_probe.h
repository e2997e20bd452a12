#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace movie_test {

// FFmpeg's own programs read the movies back: independent of the code that wrote them.

// ffprobe's JSON answer for the movie with the given show options; throws when ffprobe fails.
nlohmann::json probe(const std::filesystem::path& movie, const std::vector<std::string>& options);

// Whether ffprobe takes the file for a movie, as a player would.
bool readsAsMovie(const std::filesystem::path& file);

// The movie's first audio stream decoded by ffmpeg into the raw sample format `rawFormat`
// (s8, u8, s16le, s32le, ...); throws when ffmpeg fails.
std::string decodeAudio(const std::filesystem::path& movie, const std::string& rawFormat);

// Lower-case hexadecimal MD5 digest, as ffprobe's data hashes show it after "MD5:".
std::string md5Hex(const std::string& bytes);

// The big-endian 32-bit word at byte `at`, as the file structure stores its numbers.
uint32_t bigEndian32(const std::string& bytes, uint64_t at);
void putBigEndian32(std::string& bytes, uint64_t at, uint32_t value);

// A box of the QuickTime file structure.
struct Atom {
    std::string type;
    uint64_t offset = 0;  // of the size field
    uint64_t size = 0;    // including the 8-byte header
};

// The boxes lying one after another in bytes [begin, end) of the file.
std::vector<Atom> atomsIn(const std::string& file, uint64_t begin, uint64_t end);
std::vector<Atom> topLevelAtoms(const std::string& file);
std::vector<Atom> childAtoms(const std::string& file, const Atom& parent);
// The first box of that type in the list; throws when there is none.
Atom find(const std::vector<Atom>& atoms, const std::string& type);
// A box inside track `track` (0-based) of the movie header, found by its path of box types below
// the track ("mdia", "mdhd").
Atom trackBox(const std::string& file, int track, const std::vector<std::string>& path);

} // namespace movie_test
