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

    static void Describe(FieldTable<SoundManager>& fields);

    // Plays the clip held in the named field once, overlapping what already plays.
    void PlaySFX(std::string_view clipField, float volume);
    bool IsSoundOn() const;
    bool IsMusicOn() const;
    bool IsShockOn() const;
    // Each flips its switch between 1 and 0, saves the store and applies the new state.
    void ToggleSound();
    void ToggleMusic();
    void ToggleShock();

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    const std::string* ClipField(std::string_view name) const;
    static inline Ref<SoundManager> instance_;
};

}  // namespace hg
