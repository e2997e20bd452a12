#pragma once

#include "movie/audio_def.h"

#include "platform/premiere_sdk/pr_importer.h"

#include <cstdint>

// The host's audio sample type for PCM of that many bytes per sample and that coding; 0 for a
// pair the host has no type for.
int32_t audioSampleType(int bytesPerSample, AudioEncoding encoding);

// Fills the audio part of the host's file information from the file's movie; answers 0.
int32_t GetInfoAudio(void* privateData, imFileInfoRec8* info);
