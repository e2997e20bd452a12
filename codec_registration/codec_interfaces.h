#pragma once

#include "codec_parameters.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// One packed frame as the encoder produced it. Its owner reuses it, so the capacity survives.
struct EncodeOutput {
    std::vector<uint8_t> bytes;
};

// One frame at a time of encoding state; used by one thread at a time.
class EncoderJob {
public:
    virtual ~EncoderJob() = default;

    // hostFormat 0 means the encoder's own format; any other code overrides it for this frame.
    // The host buffer is no longer needed once this returns.
    void copyExternalToLocal(const uint8_t* hostPixels, size_t hostRowBytes, unsigned hostFormat)
    {
        doCopyExternalToLocal(hostPixels, hostRowBytes, hostFormat);
    }
    // Leaves exactly one packed frame in out.bytes.
    void encode(EncodeOutput& out) { doEncode(out); }

private:
    virtual void doCopyExternalToLocal(const uint8_t* hostPixels, size_t hostRowBytes, unsigned hostFormat) = 0;
    virtual void doEncode(EncodeOutput& out) = 0;
};

class DecoderJob {
public:
    virtual ~DecoderJob() = default;

    // May swap the caller's vector with the job's previous input buffer: on return the caller
    // holds a reusable buffer of unspecified contents.
    void decode(std::vector<uint8_t>& sample) { doDecode(sample); }
    // Writes the last decoded frame in the decoder's host format.
    void copyLocalToExternal(uint8_t* hostPixels, size_t hostRowBytes) const
    {
        doCopyLocalToExternal(hostPixels, hostRowBytes);
    }

private:
    virtual void doDecode(std::vector<uint8_t>& sample) = 0;
    virtual void doCopyLocalToExternal(uint8_t* hostPixels, size_t hostRowBytes) const = 0;
};

class Encoder {
public:
    explicit Encoder(std::unique_ptr<EncoderParametersBase> parameters) : parameters_(std::move(parameters)) {}
    virtual ~Encoder() = default;

    const EncoderParametersBase& parameters() const { return *parameters_; }
    int encodedBitDepth() const { return parameters().alpha != 0 ? 32 : 24; }

    // Each call makes an independent job; jobs share nothing through the encoder.
    virtual std::unique_ptr<EncoderJob> create() = 0;

private:
    std::unique_ptr<EncoderParametersBase> parameters_;
};

// The picture a coded frame says it holds.
struct PictureSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

class Decoder {
public:
    explicit Decoder(std::unique_ptr<DecoderParametersBase> parameters) : parameters_(std::move(parameters)) {}
    virtual ~Decoder() = default;

    const DecoderParametersBase& parameters() const { return *parameters_; }

    virtual std::unique_ptr<DecoderJob> create() = 0;

    // The picture size that a packed frame's coded frame records, read from the coded frame's
    // header without decoding the frame or making room for its picture: what a movie claims can be
    // checked before anything is sized by the claim. Throws std::runtime_error, with the text a
    // decode of the frame would give, for a sample that does not show a coded frame's header.
    virtual PictureSize pictureSizeOf(const std::vector<uint8_t>& sample) const = 0;

private:
    std::unique_ptr<DecoderParametersBase> parameters_;
};
