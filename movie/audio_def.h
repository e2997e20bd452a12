#pragma once

// How PCM samples are coded: unsigned or signed integers.
enum AudioEncoding : int { kAudioUnsigned = 0, kAudioSigned = 1 };

// The PCM audio of a movie: interleaved integer samples.
struct AudioDef {
    int channels = 0;
    int sampleRate = 0;      // sample frames per second
    int bytesPerSample = 0;  // 1, 2 or 4
    AudioEncoding encoding = kAudioSigned;
};
