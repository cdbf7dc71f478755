#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio/Audio.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace hg {

class SdlLibraries;
struct SdlMixer;

// The speakers, through SDL_mixer. Sounds are named by the game's field for the clip
// ("blockBreak") and played from assets/sounds/<name>.wav or .ogg; a sound whose file does not
// exist (yet) plays nothing and is reported once. Without an audio device (a machine with no
// sound card) every call is quiet, and one line says the game runs silent and why. While it
// lives it is the backend of Audio.
//
// The device opens when OpenDevice is called, not when this is made: the window calls it
// after its first frame is on screen, so loading the sound libraries and starting the audio
// thread do not delay that frame. Music asked for before then starts when the device opens;
// an effect before then is not heard.
class SdlAudio final : public AudioBackend {
  public:
    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void PlayEffect(std::string_view name, float volume) override;
    void PlayMusic(std::string_view name, bool loop) override;
    void StopMusic() override;
    void SetMusicVolume(float volume) override;
    void SetMusicMuted(bool muted) override;
    void SetEffectsMuted(bool muted) override;

    // Brings the loudness of the music and of the effects still playing in line with
    // AudioListener::masterVolume (once a frame, so a change of the master volume reaches
    // sounds that are already playing). The device is asked only when that volume has changed
    // since it was last applied; the setters and the mutes apply theirs at once.
    void FollowMasterVolume();

    // Once; a second call does nothing.
    void OpenDevice();
    bool HasDevice() const { return open_; }

    // For a game that has saved and is about to exit: the sound stops now, and the device is
    // left open for the end of the process to close. Closing it waits on the audio thread
    // (a buffer's length on a dummy device, the drain on a real one) for nothing the player
    // would hear or keep.
    void LeaveToProcessExit();

    // The file a sound plays from, or none: assets/sounds/<name>.wav, else .ogg.
    static std::optional<std::filesystem::path> SoundFile(const std::filesystem::path& assetsRoot,
                                                          std::string_view name);

  private:
    // A device that is open and not left to the process's end.
    bool Playing() const { return open_ && !leftToProcessExit_; }
    void Silence();
    Mix_Chunk* EffectFor(std::string_view name);
    float EffectsGain() const;
    // Sets the music's loudness and that of every effect still playing from the volumes and
    // mutes as they now stand.
    void ApplyVolumes();
    _Mix_Music* MusicFor(std::string_view name);
    std::optional<std::filesystem::path> FileOrReport(std::string_view name);

    struct PendingMusic {
        std::string name;
        bool loop = false;
    };

    const SdlMixer* mixer_ = nullptr;
    std::unique_ptr<SdlLibraries> libraries_;
    bool tried_ = false;
    bool open_ = false;
    std::optional<PendingMusic> pendingMusic_;
    bool leftToProcessExit_ = false;
    std::unordered_map<std::string, Mix_Chunk*> effects_;
    std::unordered_map<std::string, _Mix_Music*> music_;
    std::set<std::string, std::less<>> reported_;
    float musicVolume_ = 1;
    bool musicMuted_ = false;
    bool effectsMuted_ = false;
    // Each mixer channel's own effect volume, so the master volume and the mute scale it.
    std::vector<float> channelVolumes_;
    // The master volume the device's loudness was last set from; none before the first time.
    std::optional<float> appliedMasterVolume_;
};

}  // namespace hg
