#include "platform/backend/sdl/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/assets/AssetsFolder.h"
#include "platform/assets/Resources.h"
#include "platform/backend/sdl/SdlLibraries.h"
#include "platform/backend/sdl/SdlMixer.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"

namespace hg {
namespace {

// Enough voices for a burst of block breaks over the music without cutting one another off.
constexpr int kEffectChannels = 16;
constexpr int kOutputChannels = 2;
constexpr int kBufferSamples = 1024;
constexpr std::array<const char*, 2> kSoundExtensions{".wav", ".ogg"};

int MixerVolume(float share) {
    return static_cast<int>(std::lround(math::Clamp01(share) * MIX_MAX_VOLUME));
}

// The sound libraries under SDL (ALSA, JACK) write their own complaints to standard error
// while SDL probes them, several lines for a machine that simply has no sound card. While
// this lives they go nowhere; what failed is still said, in one line, from SDL's error. It
// lives only during start-up, before the game has anything of its own to say there.
class QuietStandardError final {
  public:
    QuietStandardError() {
#if defined(__unix__) || defined(__APPLE__)
        std::fflush(stderr);
        const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (nowhere < 0) return;
        saved_ = dup(STDERR_FILENO);
        if (saved_ >= 0 && dup2(nowhere, STDERR_FILENO) < 0) {
            close(saved_);
            saved_ = -1;
        }
        close(nowhere);
#endif
    }
    ~QuietStandardError() {
#if defined(__unix__) || defined(__APPLE__)
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
#endif
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

  private:
    int saved_ = -1;
};

void SayItRunsSilent(const std::string& reason) {
    Log::Info("No audio device: the game runs silent (" + reason + ")");
}

}  // namespace

SdlAudio::SdlAudio() {
    Audio::SetBackend(this);
}

void SdlAudio::OpenDevice() {
    if (tried_) return;
    tried_ = true;
    std::string error;
    {
        const QuietStandardError quiet;
        if (auto mixer = SdlMixer::Load(); mixer.Ok()) {
            mixer_ = *mixer.data;
            auto libraries = SdlLibraries::Open(SDL_INIT_AUDIO);
            if (libraries.Ok()) libraries_ = std::move(*libraries.data);
            error = std::move(libraries.error);
        } else {
            error = std::move(mixer.error);
        }
        if (libraries_) {
            mixer_->Init(MIX_INIT_OGG);
            open_ = mixer_->OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, kOutputChannels,
                                      kBufferSamples) == 0;
            if (!open_) error = Mix_GetError();
        }
    }
    if (!open_) {
        SayItRunsSilent(error);
        return;
    }
    mixer_->AllocateChannels(kEffectChannels);
    ApplyVolumes();
    if (pendingMusic_) PlayMusic(pendingMusic_->name, pendingMusic_->loop);
    pendingMusic_.reset();
}

SdlAudio::~SdlAudio() {
    if (Audio::Backend() == this) Audio::SetBackend(nullptr);
    if (open_) {
        Silence();
        for (auto& [name, chunk] : effects_) {
            if (chunk) mixer_->FreeChunk(chunk);
        }
        for (auto& [name, music] : music_) {
            if (music) mixer_->FreeMusic(music);
        }
        // Left open, the device goes on mixing silence until the process ends: nothing it
        // reads is freed before then.
        if (!leftToProcessExit_) mixer_->CloseAudio();
    }
    libraries_.reset();
}

void SdlAudio::LeaveToProcessExit() {
    pendingMusic_.reset();
    if (!open_) return;
    Silence();
    leftToProcessExit_ = true;
    libraries_->LeaveToProcessExit();
}

void SdlAudio::Silence() {
    mixer_->HaltChannel(-1);
    mixer_->HaltMusic();
}

std::optional<std::filesystem::path> SdlAudio::SoundFile(const std::filesystem::path& assetsRoot,
                                                         std::string_view name) {
    // Names come from the game's code, but they become paths: nothing may reach outside.
    const std::string path = "sounds/" + std::string(name);
    if (name.empty() || CheckAssetPath(path)) return std::nullopt;
    for (const char* extension : kSoundExtensions) {
        const std::filesystem::path file = assetsRoot / (path + extension);
        std::error_code error;
        if (std::filesystem::is_regular_file(file, error)) return file;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> SdlAudio::FileOrReport(std::string_view name) {
    auto file = SoundFile(Assets::Root(), name);
    if (!file && reported_.insert(std::string(name)).second) {
        Log::Error("No sound file for " + std::string(name) + " (assets/sounds/" +
                   std::string(name) + ".wav or .ogg); it plays nothing");
    }
    return file;
}

Mix_Chunk* SdlAudio::EffectFor(std::string_view name) {
    if (auto found = effects_.find(std::string(name)); found != effects_.end()) {
        return found->second;
    }
    Mix_Chunk* chunk = nullptr;
    if (auto file = FileOrReport(name)) {
        chunk = mixer_->LoadWAV(file->string().c_str());
        if (!chunk) {
            Log::Error("The sound " + file->string() + " cannot be played: " + Mix_GetError());
        }
    }
    // A failure is kept too, so it is reported once and not retried every time.
    effects_.emplace(std::string(name), chunk);
    return chunk;
}

Mix_Music* SdlAudio::MusicFor(std::string_view name) {
    if (auto found = music_.find(std::string(name)); found != music_.end()) return found->second;
    Mix_Music* music = nullptr;
    if (auto file = FileOrReport(name)) {
        music = mixer_->LoadMUS(file->string().c_str());
        if (!music) {
            Log::Error("The music " + file->string() + " cannot be played: " + Mix_GetError());
        }
    }
    music_.emplace(std::string(name), music);
    return music;
}

void SdlAudio::PlayEffect(std::string_view name, float volume) {
    if (!Playing()) return;
    Mix_Chunk* chunk = EffectFor(name);
    if (!chunk) return;
    const int channel = mixer_->PlayChannel(-1, chunk, 0);
    // Every voice busy: this effect is dropped, which a burst of the same sound hides.
    if (channel < 0) return;
    if (channelVolumes_.size() <= static_cast<size_t>(channel)) {
        channelVolumes_.resize(static_cast<size_t>(channel) + 1, 1.0f);
    }
    channelVolumes_[static_cast<size_t>(channel)] = volume;
    mixer_->Volume(channel, MixerVolume(EffectsGain() * volume));
}

void SdlAudio::PlayMusic(std::string_view name, bool loop) {
    if (!tried_) {
        // It starts when the device opens.
        pendingMusic_ = PendingMusic{std::string(name), loop};
        return;
    }
    if (!Playing()) return;
    Mix_Music* music = MusicFor(name);
    if (!music) {
        mixer_->HaltMusic();  // the old music is replaced, even by silence
        return;
    }
    ApplyVolumes();
    if (mixer_->PlayMusic(music, loop ? -1 : 1) != 0) {
        Log::Error("The music " + std::string(name) + " cannot start: " + Mix_GetError());
    }
}

void SdlAudio::StopMusic() {
    pendingMusic_.reset();
    if (Playing()) mixer_->HaltMusic();
}

void SdlAudio::SetMusicVolume(float volume) {
    musicVolume_ = volume;
    ApplyVolumes();
}

void SdlAudio::SetMusicMuted(bool muted) {
    musicMuted_ = muted;
    ApplyVolumes();
}

void SdlAudio::SetEffectsMuted(bool muted) {
    effectsMuted_ = muted;
    ApplyVolumes();
}

float SdlAudio::EffectsGain() const {
    return effectsMuted_ ? 0.0f : AudioListener::masterVolume;
}

void SdlAudio::FollowMasterVolume() {
    // Once a frame: each mixer call below takes the audio device's lock, so nothing is asked
    // of the device while the master volume stays where it was last applied.
    if (AudioListener::masterVolume == appliedMasterVolume_) return;
    ApplyVolumes();
}

void SdlAudio::ApplyVolumes() {
    if (!Playing()) return;
    appliedMasterVolume_ = AudioListener::masterVolume;
    mixer_->VolumeMusic(
        MixerVolume(musicMuted_ ? 0.0f : AudioListener::masterVolume * musicVolume_));
    for (size_t channel = 0; channel < channelVolumes_.size(); ++channel) {
        const int id = static_cast<int>(channel);
        if (mixer_->Playing(id))
            mixer_->Volume(id, MixerVolume(EffectsGain() * channelVolumes_[channel]));
    }
}

}  // namespace hg
