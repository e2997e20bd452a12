/*
 * Reads movies back with the ffprobe and ffmpeg programs run as child processes, hashes bytes with
 * libavutil's MD5, and walks the QuickTime box structure of a file held as a string. Box walking
 * starts at topLevelAtoms or childAtoms and goes through atomsIn, which reads each box's size and
 * type. find picks a box by type, and trackBox chains these calls to reach a box inside a given
 * track. Failures of the programs and malformed structure both surface as runtime_error.
 */
#include "tests/movie/movie_probe.h"

#include "tests/movie/program_runner.h"

extern "C" {
#include <libavutil/hash.h>
}

#include <stdexcept>

namespace movie_test {

namespace {

// A nonzero exit throws with the program's name, exit code and standard error; only standard
// output is returned.
std::string checkedRun(const std::vector<std::string>& argv)
{
    const ProgramResult result = runProgram(argv);
    if (result.exitCode != 0)
        throw std::runtime_error(argv[0] + " failed (" + std::to_string(result.exitCode) + "): " + result.err);
    return result.out;
}

} // namespace

uint32_t bigEndian32(const std::string& bytes, uint64_t at)
{
    uint32_t value = 0;
    // The most significant byte is shifted in first, so the bytes 00 00 01 02 read as 258.
    for (int i = 0; i < 4; ++i)
        value = value << 8 | uint8_t(bytes[at + i]);
    return value;
}

void putBigEndian32(std::string& bytes, uint64_t at, uint32_t value)
{
    // Writes the top byte first: 258 becomes 00 00 01 02.
    for (int i = 0; i < 4; ++i)
        bytes[at + uint64_t(i)] = char(value >> (24 - 8 * i));
}

nlohmann::json probe(const std::filesystem::path& movie, const std::vector<std::string>& options)
{
    // -v error limits ffprobe's messages to errors and -of json makes its output parseable; the
    // movie path goes last, after the caller's options.
    std::vector<std::string> argv{"ffprobe", "-v", "error", "-of", "json"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(movie.string());
    return nlohmann::json::parse(checkedRun(argv));
}

bool readsAsMovie(const std::filesystem::path& file)
{
    // Any exception, from ffprobe's exit code or from parsing its output, counts as not a movie.
    try {
        probe(file, {"-show_streams"});
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string decodeAudio(const std::filesystem::path& movie, const std::string& rawFormat)
{
    // -map 0:a:0 picks the first audio stream and - sends the raw samples to standard output,
    // which checkedRun returns; -nostdin stops ffmpeg from reading the test's input.
    return checkedRun({"ffmpeg", "-nostdin", "-v", "error", "-i", movie.string(), "-map", "0:a:0", "-f", rawFormat,
                       "-"});
}

std::string md5Hex(const std::string& bytes)
{
    AVHashContext* context = nullptr;
    if (av_hash_alloc(&context, "MD5") < 0)
        throw std::runtime_error("no MD5");
    av_hash_init(context);
    av_hash_update(context, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // 32 hexadecimal digits for MD5's 16 bytes, plus the terminator.
    char hex[2 * 16 + 1] = {};
    av_hash_final_hex(context, reinterpret_cast<uint8_t*>(hex), sizeof hex);
    av_hash_freep(&context);
    return hex;
}

std::vector<Atom> atomsIn(const std::string& file, uint64_t begin, uint64_t end)
{
    std::vector<Atom> atoms;
    uint64_t at = begin;
    // Each box needs 8 header bytes; if fewer than 8 bytes remain before end, they are left unread
    // without an error.
    while (at + 8 <= end) {
        Atom atom{file.substr(at + 4, 4), at, bigEndian32(file, at)};
        // Size 1 means a 64-bit size follows the type, read only when 16 bytes fit; otherwise the
        // size stays 1 and is rejected below. Size 0 means the box runs to end.
        if (atom.size == 1 && at + 16 <= end)
            atom.size = uint64_t(bigEndian32(file, at + 8)) << 32 | bigEndian32(file, at + 12);
        else if (atom.size == 0)
            atom.size = end - at;
        // Rejecting sizes below 8 also keeps the loop moving, since every accepted box advances at
        // by at least its header.
        if (atom.size < 8 || at + atom.size > end)
            throw std::runtime_error("malformed box at " + std::to_string(at));
        atoms.push_back(atom);
        at += atom.size;
    }
    return atoms;
}

std::vector<Atom> topLevelAtoms(const std::string& file)
{
    return atomsIn(file, 0, file.size());
}

std::vector<Atom> childAtoms(const std::string& file, const Atom& parent)
{
    // The children lie between the parent's 8-byte header and the parent's end.
    return atomsIn(file, parent.offset + 8, parent.offset + parent.size);
}

Atom find(const std::vector<Atom>& atoms, const std::string& type)
{
    for (const Atom& atom : atoms) {
        if (atom.type == type)
            return atom;
    }
    throw std::runtime_error("no box " + type);
}

Atom trackBox(const std::string& file, int track, const std::vector<std::string>& path)
{
    std::vector<Atom> tracks;
    // Tracks are numbered in the order of their trak boxes inside moov; tracks.at throws when
    // track is out of range.
    for (const Atom& atom : childAtoms(file, find(topLevelAtoms(file), "moov"))) {
        if (atom.type == "trak")
            tracks.push_back(atom);
    }
    Atom box = tracks.at(size_t(track));
    for (const std::string& type : path)
        box = find(childAtoms(file, box), type);
    return box;
}

} // namespace movie_test
