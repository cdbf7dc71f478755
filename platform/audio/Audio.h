#pragma once

#include <string_view>

namespace hg {

// Where sounds go: a mixer in the window build, a recorder in the headless build. Sounds are
// named by the game's own name for the clip (the field that holds it, such as "blockBreak"),
// so a recording reads the way the game's rules are written.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    // A one-shot effect, overlapping anything already playing.
    virtual void PlayEffect(std::string_view name, float volume) = 0;
    // Replaces the music that is playing, if any.
    virtual void PlayMusic(std::string_view name, bool loop) = 0;
    virtual void StopMusic() = 0;
    // The music's own volume (0..1), under the master volume.
    virtual void SetMusicVolume(float volume) = 0;
    // A muted source keeps playing unheard, so unmuting resumes where the track has got to;
    // muting the effects silences those still playing as well.
    virtual void SetMusicMuted(bool muted) = 0;
    virtual void SetEffectsMuted(bool muted) = 0;
};

// The volume of all audio output together, independent of any source's own volume or mute.
class AudioListener final {
  public:
    static inline float masterVolume = 1.0f;
};

// The calls game code makes to start and stop sounds. With no backend installed (tools, unit
// tests that do not care about sound) every call does nothing.
class Audio final {
  public:
    static void PlayEffect(std::string_view name, float volume);
    static void PlayMusic(std::string_view name, bool loop);
    static void StopMusic();
    static void SetMusicVolume(float volume);
    static void SetMusicMuted(bool muted);
    static void SetEffectsMuted(bool muted);

    // The backend is not owned; the caller removes it (nullptr) before destroying it.
    static void SetBackend(AudioBackend* backend);
    static AudioBackend* Backend();
};

}  // namespace hg
