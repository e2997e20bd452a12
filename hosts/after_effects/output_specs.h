#pragma once

#include "platform/after_effects_sdk/ae_io.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ae_host {

class CallRecord;

// What the render settings and the output module's settings say about one output.
struct OutputSpecSettings {
    std::u16string path = u"/tmp/tessaro-output.mov";
    bool pathTerminated = true;  // false: the path handle lacks its terminating zero, as no host should
    A_Time duration{2, 1};
    A_long width = 64;
    A_long height = 48;
    A_short depth = 32;
    A_Fixed framesPerSecond = 25 << 16;
    A_FpLong soundRate = 48000;  // 0: no sound
    AEIO_SndEncoding soundEncoding = AEIO_E_SIGNED_PCM;
    AEIO_SndSampleSize soundSampleSize = 2;
    AEIO_SndChannels soundChannels = 2;
};

struct OutputSpec {
    OutputSpecSettings settings;
    // The module's options handle: an AEGP memory handle, null until the module installs one.
    void* optionsHandle = nullptr;
};

// The output specs of the open project, by the handle the host gives modules.
class OutputSpecs {
public:
    explicit OutputSpecs(CallRecord& record) : record_(record) {}

    AEIO_OutSpecH add(const OutputSpecSettings& settings);
    void remove(AEIO_OutSpecH spec);
    // Null (and a noted misuse) for a handle the host did not give out.
    OutputSpec* find(AEIO_OutSpecH spec, const char* operation) const;
    OutputSpec& at(AEIO_OutSpecH spec) const;
    size_t size() const { return specs_.size(); }
    std::vector<AEIO_OutSpecH> handles() const;

private:
    // The handle points at `master`, as a host's handles point at their data.
    struct Cell {
        AEIO_OutSpec* master = nullptr;
        OutputSpec spec;
    };

    CallRecord& record_;
    std::map<AEIO_OutSpecH, std::unique_ptr<Cell>> specs_;
};

} // namespace ae_host
