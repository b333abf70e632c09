// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

class IClock;
class IMediaDevice;
class ISpeechEngine;
class ReadingSpeech;

// What the sound module (the media and speech back ends over Qt Multimedia, Qt TextToSpeech and
// FluidSynth) hands the program. The program loads the module when it first needs sound, so
// none of those libraries is loaded while the windows come up. Both sides are built together;
// the version guards against a module left over from another build.
struct SoundModuleEntry
{
    static constexpr int currentVersion = 1;

    int version;
    // Each returns a new object the caller owns.
    IMediaDevice *(*makeMedia)(IClock &clock);
    ISpeechEngine *(*makeSpeech)(ReadingSpeech *readings);
    // True once the engine has been given up with its thread stuck in the server.
    bool (*speechAbandoned)(const ISpeechEngine &speech);
};

// The one symbol the module exports.
#define RK24_SOUND_MODULE_ENTRY "rk24SoundModuleEntry"
using SoundModuleEntryFunction = const SoundModuleEntry *(*)();
