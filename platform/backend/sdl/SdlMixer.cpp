/*
 * Fills the table of SDL_mixer functions that the sound code calls through. On the web its entries
 * are the linked functions; elsewhere Load opens the shared library by its platform's file name
 * and looks up each function by symbol name. Callers get a pointer to one static table, or the
 * text of what went wrong.
 */
#include "platform/backend/sdl/SdlMixer.h"

#include <SDL.h>

#include <utility>

namespace hg {
namespace {

#ifdef __EMSCRIPTEN__

const SdlMixer* Linked() {
    static const SdlMixer mixer{
        .Init = Mix_Init,
        .OpenAudio = Mix_OpenAudio,
        .CloseAudio = Mix_CloseAudio,
        .AllocateChannels = Mix_AllocateChannels,
        .LoadWAV = Mix_LoadWAV,
        .LoadMUS = Mix_LoadMUS,
        .FreeChunk = Mix_FreeChunk,
        .FreeMusic = Mix_FreeMusic,
        .PlayChannel = Mix_PlayChannel,
        .PlayMusic = Mix_PlayMusic,
        .HaltChannel = Mix_HaltChannel,
        .HaltMusic = Mix_HaltMusic,
        .Volume = Mix_Volume,
        .VolumeMusic = Mix_VolumeMusic,
        .Playing = Mix_Playing,
    };
    return &mixer;
}

#else

#ifdef __APPLE__
constexpr const char* kLibrary = "libSDL2_mixer-2.0.0.dylib";
#else
constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";
#endif

// The type of the table's field decides the cast, so each pointer takes the signature that
// SDL_mixer's header declares. When the symbol is missing, the field is left null and the error
// names it.
template <typename Function>
bool Resolve(void* library, const char* name, Function& function, std::string& error) {
    function = reinterpret_cast<Function>(SDL_LoadFunction(library, name));
    if (!function) error = std::string("SDL_mixer lacks ") + name + ": " + SDL_GetError();
    return function != nullptr;
}

// Every function or no table: a half-filled one would crash on the first sound that needs
// the missing one.
bool ResolveAll(void* library, SdlMixer& m, std::string& error) {
    // The chain stops at the first missing function, so the error tells of that one and the fields
    // after it are not looked up.
    return Resolve(library, "Mix_Init", m.Init, error) &&
           Resolve(library, "Mix_OpenAudio", m.OpenAudio, error) &&
           Resolve(library, "Mix_CloseAudio", m.CloseAudio, error) &&
           Resolve(library, "Mix_AllocateChannels", m.AllocateChannels, error) &&
           Resolve(library, "Mix_LoadWAV", m.LoadWAV, error) &&
           Resolve(library, "Mix_LoadMUS", m.LoadMUS, error) &&
           Resolve(library, "Mix_FreeChunk", m.FreeChunk, error) &&
           Resolve(library, "Mix_FreeMusic", m.FreeMusic, error) &&
           Resolve(library, "Mix_PlayChannel", m.PlayChannel, error) &&
           Resolve(library, "Mix_PlayMusic", m.PlayMusic, error) &&
           Resolve(library, "Mix_HaltChannel", m.HaltChannel, error) &&
           Resolve(library, "Mix_HaltMusic", m.HaltMusic, error) &&
           Resolve(library, "Mix_Volume", m.Volume, error) &&
           Resolve(library, "Mix_VolumeMusic", m.VolumeMusic, error) &&
           Resolve(library, "Mix_Playing", m.Playing, error);
}

Loaded<SdlMixer> OpenLibrary() {
    void* library = SDL_LoadObject(kLibrary);
    if (!library) {
        return Loaded<SdlMixer>::Failure(std::string("SDL_mixer cannot be loaded: ") +
                                         SDL_GetError());
    }
    SdlMixer table{};
    std::string error;
    if (!ResolveAll(library, table, error)) {
        // Only a failed lookup unloads the library. After success it stays loaded, because the
        // table's pointers lead into its code.
        SDL_UnloadObject(library);
        return Loaded<SdlMixer>::Failure(std::move(error));
    }
    return {table, {}};
}

#endif

}  // namespace

Loaded<const SdlMixer*> SdlMixer::Load() {
#ifdef __EMSCRIPTEN__
    return {Linked(), {}};
#else
    // Runs on the first call only: a failed load is not tried again, and later callers get the
    // same reason.
    static const Loaded<SdlMixer> opened = OpenLibrary();
    if (!opened.Ok()) return Loaded<const SdlMixer*>::Failure(opened.error);
    return {&*opened.data, {}};
#endif
}

}  // namespace hg
