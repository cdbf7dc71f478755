#pragma once

#include <SDL_mixer.h>

#include <string>

#include "platform/core/Loaded.h"

namespace hg {

// The SDL_mixer functions the sound calls, reached through this table. The desktop loads the
// library when the sound opens, after the first frame is on screen: linked to the program, it
// and the thirty-odd libraries it brings (MIDI synthesis, JACK, PulseAudio's helpers) were
// loaded before main, a fifth of the time to the first frame. The web build links everything
// in, so its table holds the functions themselves.
struct SdlMixer {
    decltype(&Mix_Init) Init;
    decltype(&Mix_OpenAudio) OpenAudio;
    decltype(&Mix_CloseAudio) CloseAudio;
    decltype(&Mix_AllocateChannels) AllocateChannels;
    decltype(&Mix_LoadWAV) LoadWAV;
    decltype(&Mix_LoadMUS) LoadMUS;
    decltype(&Mix_FreeChunk) FreeChunk;
    decltype(&Mix_FreeMusic) FreeMusic;
    decltype(&Mix_PlayChannel) PlayChannel;
    decltype(&Mix_PlayMusic) PlayMusic;
    decltype(&Mix_HaltChannel) HaltChannel;
    decltype(&Mix_HaltMusic) HaltMusic;
    decltype(&Mix_Volume) Volume;
    decltype(&Mix_VolumeMusic) VolumeMusic;
    decltype(&Mix_Playing) Playing;

    // The table, or the reason there is none. The library is loaded once and stays to the
    // process's end: the audio thread runs its code until the device closes, which an exiting
    // game leaves to the process's end.
    static Loaded<const SdlMixer*> Load();
};

}  // namespace hg
