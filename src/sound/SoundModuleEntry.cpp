// SPDX-License-Identifier: MIT
// The entry of the sound module: built into the module only, never into the program.
#include "sound/QtMediaDevice.h"
#include "sound/QtSpeechEngine.h"
#include "sound/SoundModule.h"

namespace {

IMediaDevice *makeMedia(IClock &clock)
{
    return new QtMediaDevice(clock);
}

ISpeechEngine *makeSpeech(ReadingSpeech *readings)
{
    auto *engine = new QtSpeechEngine;
    engine->setReadings(readings);
    return engine;
}

bool speechAbandoned(const ISpeechEngine &speech)
{
    return static_cast<const QtSpeechEngine &>(speech).abandoned();
}

const SoundModuleEntry entry{SoundModuleEntry::currentVersion, makeMedia, makeSpeech,
                             speechAbandoned};

} // namespace

extern "C" Q_DECL_EXPORT const SoundModuleEntry *rk24SoundModuleEntry()
{
    return &entry;
}
