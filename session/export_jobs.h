#pragma once

#include "codec_registration/codec_interfaces.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <string>

class ExportJobBase;

// A job handed out by one of the session's free lists: releasing it gives it back.
using ExportJobPtr = std::unique_ptr<ExportJobBase, std::function<void(ExportJobBase*)>>;

constexpr int kVideoJobType = 0;
constexpr int kAudioJobType = 1;  // the writer takes every type other than video and failed as audio
constexpr int kFailedJobType = 2;

// One video frame or one audio chunk on its way through the export pipeline. The dispatching
// thread fills it and gives it a fresh promise, a worker encodes it and fulfils the promise with
// the job itself, and the writer takes it out of the future in dispatch order.
class ExportJobBase {
public:
    virtual ~ExportJobBase() = default;

    // kVideoJobType or kAudioJobType; the base has none and throws "no type".
    virtual int type() const;
    // Leaves the bytes to write in `output`. The base has nothing to do.
    virtual void encode();

    std::string name;  // "video@" or "audio@" + the time, for the log
    int64_t time = -1;  // frame number, or first sample frame of an audio chunk
    EncodeOutput output;
    std::promise<ExportJobPtr> promise;
};

class VideoExportJob : public ExportJobBase {
public:
    explicit VideoExportJob(std::unique_ptr<EncoderJob> encoderJob);

    int type() const override;
    void encode() override;

    std::unique_ptr<EncoderJob> encoderJob;
};

// Its output holds the PCM as dispatched; encoding leaves it unchanged.
class AudioExportJob : public ExportJobBase {
public:
    int type() const override;
};

// Hands the job to the writer through its future. The promise is moved out first, so the job,
// once written and recycled, can take a fresh one.
void fulfil(ExportJobPtr job);

// What the future of a job that failed carries in its place: the failure's text, in a job the
// writer's thread owns and frees. An exception handed through the future would be one object read
// on the writer's thread and freed by whichever thread lets go of it last, through reference counts
// that the thread sanitizer cannot see.
class FailedExportJob : public ExportJobBase {
public:
    explicit FailedExportJob(std::string why);

    int type() const override;
};

// Makes the job's future carry `failure` (as a FailedExportJob named with its text), so that the
// writer, which waits for the futures in dispatch order, learns of it instead of waiting for ever.
// The job itself stays with the caller.
void fail(ExportJobBase& job, std::exception_ptr failure) noexcept;
