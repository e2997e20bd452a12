// The output module's options record: what the user chose for one output, and the export session
// of a render in progress.
#pragma once

#include "plugin/after_effects/render_format.h"

#include "codec_registration/codec_details.h"
#include "platform/after_effects_sdk/aegp_suite_handler.h"
#include "session/exporter.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

// Lives in place in the output spec's options handle, made for exactly one record; never copied
// out of it. No range is enforced on quality or chunk count here: rendering clamps the quality.
struct OutputOptions {
    // The codec's defaults.
    OutputOptions();
    explicit OutputOptions(const CodecDetails& details);

    std::array<char, 4> subType;
    int32_t quality;
    int32_t chunkCount = 0;  // 0: Auto
    // Destroying the record closes a session still held, swallowing its errors.
    std::unique_ptr<Exporter> exporter;
    // The format the session's render declared; meaningful only while there is a session.
    RenderFormat render;
};

// The deleter through which callbacks hold the record: it unlocks the options handle and leaves
// the record alive in it.
class OutputOptionsHandleWrapper {
public:
    OutputOptionsHandleWrapper() = default;
    explicit OutputOptionsHandleWrapper(std::function<void()> release) : release_(std::move(release)) {}

    void operator()(OutputOptions*) const
    {
        if (release_)
            release_();
    }

    // The locked record of the output spec, unlocked again (through `suites`, which must outlive
    // the pointer) when the pointer goes. Empty when the spec has no options handle or it cannot
    // be locked.
    static std::unique_ptr<OutputOptions, OutputOptionsHandleWrapper> wrap(const AEGP_SuiteHandler& suites,
                                                                          AEIO_OutSpecH outSpec);

private:
    std::function<void()> release_;
};

using OutputOptionsPtr = std::unique_ptr<OutputOptions, OutputOptionsHandleWrapper>;
