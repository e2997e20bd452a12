/*
 * Extracts the first track's sample bytes by walking moov, trak, mdia, minf and stbl, then
 * combining three tables: sample sizes from stsz, chunk offsets from stco or co64, and samples per
 * chunk from stsc. Chunks are visited in order, and each yields its run's count of samples laid
 * end to end from the chunk offset until the size table is used up; BoxReader throws rather than
 * read past its box.
 */
#include "tests/session/sample_table.h"

#include "tests/movie/movie_probe.h"

#include <cstdint>
#include <stdexcept>

namespace session_test {

namespace {

using movie_test::Atom;
using movie_test::childAtoms;
using movie_test::find;

// Reads the big-endian fields of one full box (after its version and flags).
struct BoxReader {
    const std::string& file;
    uint64_t at;
    uint64_t end;

    // Starts past the 8-byte size and type header and the 4 bytes of version and flags.
    BoxReader(const std::string& file, const Atom& box) : file(file), at(box.offset + 12), end(box.offset + box.size) {}

    // Reads `bytes` bytes big-endian and advances the cursor; for example, the bytes 00 00 01 02
    // read with bytes = 4 give 258.
    uint64_t read(int bytes)
    {
        if (at + bytes > end)
            throw std::runtime_error("sample table box too short");
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value = value << 8 | uint8_t(file[at++]);
        return value;
    }
};

} // namespace

std::vector<std::string> firstTrackSamples(const std::string& file)
{
    const Atom moov = find(movie_test::topLevelAtoms(file), "moov");
    const Atom trak = find(childAtoms(file, moov), "trak");
    const Atom minf = find(childAtoms(file, find(childAtoms(file, trak), "mdia")), "minf");
    const std::vector<Atom> table = childAtoms(file, find(childAtoms(file, minf), "stbl"));

    BoxReader stsz(file, find(table, "stsz"));
    const uint64_t commonSize = stsz.read(4);
    // A nonzero common size gives every sample that size, and no per-sample entries follow; a zero
    // common size means one entry per sample follows.
    std::vector<uint64_t> sizes(stsz.read(4), commonSize);
    if (commonSize == 0) {
        for (uint64_t& size : sizes)
            size = stsz.read(4);
    }

    std::vector<uint64_t> chunkOffsets;
    for (const Atom& box : table) {
        if (box.type == "stco" || box.type == "co64") {
            BoxReader reader(file, box);
            chunkOffsets.resize(reader.read(4));
            for (uint64_t& offset : chunkOffsets)
                offset = reader.read(box.type == "stco" ? 4 : 8);
        }
    }

    struct Run {
        uint64_t firstChunk;  // 1-based
        uint64_t samplesPerChunk;
    };
    std::vector<Run> runs;
    BoxReader stsc(file, find(table, "stsc"));
    for (uint64_t entries = stsc.read(4); entries > 0; --entries) {
        const uint64_t firstChunk = stsc.read(4);
        const uint64_t samplesPerChunk = stsc.read(4);
        stsc.read(4);  // sample description
        runs.push_back({firstChunk, samplesPerChunk});
    }

    std::vector<std::string> samples;
    size_t run = 0;
    // Each stsc entry covers the chunks from its first chunk up to the next entry's first chunk:
    // with entries {1, 2} and {3, 1} and four chunks, chunks 1 and 2 give two samples each and
    // chunks 3 and 4 give one each, six in all.
    for (uint64_t chunk = 1; chunk <= chunkOffsets.size() && samples.size() < sizes.size(); ++chunk) {
        while (run + 1 < runs.size() && runs[run + 1].firstChunk <= chunk)
            ++run;
        if (runs.empty() || runs[run].firstChunk > chunk)
            throw std::runtime_error("chunk without a sample-to-chunk entry");
        uint64_t offset = chunkOffsets[chunk - 1];
        for (uint64_t i = 0; i < runs[run].samplesPerChunk && samples.size() < sizes.size(); ++i) {
            const uint64_t size = sizes[samples.size()];
            if (offset + size > file.size())
                throw std::runtime_error("sample beyond the end of the file");
            samples.push_back(file.substr(offset, size));
            offset += size;
        }
    }
    if (samples.size() != sizes.size())
        throw std::runtime_error("chunks hold fewer samples than the size table");
    return samples;
}

} // namespace session_test
