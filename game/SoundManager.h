#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace hg {

template <class T>
class FieldTable;

// Plays the game's sound effects and music and keeps the sound switches. Each clip lives in a
// field of its own; callers name the field ("blockBreak"), and that name is what the audio
// backend is told, so a recording shows which sound the game asked for.
//
// Two sources: the effects source and the looping music source at half volume. The music
// always starts; the "Music" and "Sound" switches mute a source rather than stop it, so
// switching the music back on resumes where the track has got to.
class SoundManager final : public Component {
  public:
    static SoundManager* Instance() { return instance_.Get(); }

    // Designer-set clip paths under assets/; an empty clip plays nothing.
    std::string backgroundMusic;
    std::string coinCollect;
    std::string levelFail;
    std::string levelSuccess;
    std::string fireworks;
    std::string clickSfx;
    std::string startGameSfx;
    std::string blockBreak;
    std::string blockDestroy;
    std::string useHammer;
    std::string receiveReward;
    // The soft tick of each of the level clock's last seconds.
    std::string clockTick;

    static void Describe(FieldTable<SoundManager>& fields);

    static constexpr float kMusicVolume = 0.5f;

    // Plays the clip held in the named field once, overlapping what already plays.
    void PlaySFX(std::string_view clipField, float volume);
    // Each flips its switch between 1 and 0, saves the store and applies the switch.
    void ToggleSound();
    void ToggleMusic();
    void ToggleShock();
    bool IsSoundOn() const;
    bool IsMusicOn() const;
    bool IsShockOn() const;
    // Mutes the music and the effects whose switches are off.
    void LoadSettings();
    // Mute a source exactly when isOn is false; before the sources exist, nothing.
    void SetMusic(bool isOn);
    void SetSound(bool isOn);
    // Vibration has no source to switch: the board asks VibrationManager.
    void SetShock(bool) {}

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    const std::string* ClipField(std::string_view name) const;
    static void FlipSwitch(const char* key, bool wasOn);

    bool sourcesMade_ = false;
    static inline Ref<SoundManager> instance_;
};

}  // namespace hg
