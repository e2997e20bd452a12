#pragma once

#include "plugin/premiere/importer/adobe_importer_api.h"
#include "plugin/premiere/importer/file_identity.h"

#include "codec_registration/codec_registry.h"
#include "codec_registration/frame_def.h"
#include "movie/movie_reader.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the importer keeps for one file the host has open. It lives in a host memory handle, the
// file's private data, from the file's first open to its close.
struct ImporterLocalRec8 {
    explicit ImporterLocalRec8(std::wstring path) : filePath(std::move(path)) {}

    std::wstring filePath;
    std::unique_ptr<MovieReader> movieReader;  // empty while the file is quiet
    // The file the latest successful open read, kept while the file is quiet: whatever else comes
    // to have its name, the host has described this one and reads its sound through the record.
    std::optional<FileIdentity> openedFile;
    std::vector<uint8_t> sampleBuffer;         // each frame's packed sample on its way to the decoder
    DecoderPtr decoder;
    std::unique_ptr<DecoderJob> decoderJob;
    std::unique_ptr<AdobeImporterAPI> suites;  // made by each imGetInfo8
    int32_t importerID = -1;
};

// The record in a file's private data handle, or null when the handle is null or holds none.
ImporterLocalRec8* localRecOf(void* privateData);
// The same; throws "no file record" instead of answering null.
ImporterLocalRec8& existingLocalRec(void* privateData);
// The record's movie reader; throws "file is not open" while the file is quiet.
MovieReader& openReaderOf(ImporterLocalRec8& record);

// The frames the importer hands the host: the movie's size, bottom-up BGRA, in the host frame
// format that matches importerPixelFormat().
FrameDef importerFrameDef(int width, int height);
// The one pixel format the importer offers the host.
uint32_t importerPixelFormat();
// The decoder an open file decodes its frames with, for frames of that size.
DecoderPtr createImportDecoder(int width, int height);

// Picture sides a host rectangle can hold: its fields are 16-bit.
inline constexpr int kMaxImportSide = 32767;
// Throws "picture size WxH not supported" for a movie without a picture or with sides beyond what a
// host rectangle holds: its frames cannot be delivered.
void checkPictureSize(const MovieReader& reader);

// The decoder for a movie just opened, once the movie has shown that its pictures are the size it
// says. The host makes every frame buffer at the size the sample description claims, before the
// frame is read; a claim the frames do not bear out would cost a buffer of the claimed size for
// each frame asked for, refused only when the frame is decoded. So the claim is held against the
// size that the first frame's coded header records, before anything is made for it. Throws what
// checkPictureSize throws, "the movie says its pictures are WxH but its first frame is wxh", and,
// for a first frame that does not show its size, "its first frame does not show its picture size -"
// and why.
DecoderPtr decoderForMovie(MovieReader& reader);
