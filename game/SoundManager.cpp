/*
 * Turns clip field names into calls on the audio backend and applies the stored sound switches.
 * One table of names and members serves both the field description and the lookup in PlaySFX.
 * Start sets the music going and then mutes by the switches; until it has run, effects and muting
 * are ignored. Each toggle writes its switch to the store first and then applies what the switch
 * says.
 */
#include "game/SoundManager.h"

#include <array>
#include <utility>

#include "game/Switches.h"
#include "game/VibrationManager.h"
#include "platform/assets/FieldTable.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SingleInstance.h"
#include "platform/prefs/PreferenceStore.h"

namespace hg {
namespace {

using ClipMember = std::string SoundManager::*;

// A new clip needs a row here and a larger count. Without the row its field is neither described
// nor playable by name. A count larger than the rows would leave an entry with an empty name and a
// null member.
constexpr std::array<std::pair<std::string_view, ClipMember>, 12> kClipFields{{
    {"backgroundMusic", &SoundManager::backgroundMusic},
    {"coinCollect", &SoundManager::coinCollect},
    {"levelFail", &SoundManager::levelFail},
    {"levelSuccess", &SoundManager::levelSuccess},
    {"fireworks", &SoundManager::fireworks},
    {"clickSfx", &SoundManager::clickSfx},
    {"startGameSfx", &SoundManager::startGameSfx},
    {"blockBreak", &SoundManager::blockBreak},
    {"blockDestroy", &SoundManager::blockDestroy},
    {"useHammer", &SoundManager::useHammer},
    {"receiveReward", &SoundManager::receiveReward},
    {"clockTick", &SoundManager::clockTick},
}};

}  // namespace

void SoundManager::Describe(FieldTable<SoundManager>& fields) {
    for (const auto& [name, member] : kClipFields) fields.Add(std::string(name), member);
}

void SoundManager::Awake() {
    if (!ClaimSingleInstance(instance_, this)) return;
}

// The music always starts; the switch mutes it rather than stopping it.
void SoundManager::Start() {
    // Must be set before LoadSettings below, because SetMusic and SetSound do nothing while it is
    // false.
    sourcesMade_ = true;
    Audio::SetMusicVolume(kMusicVolume);
    if (!backgroundMusic.empty()) Audio::PlayMusic("backgroundMusic", true);
    // Comes after the music is started, so a switched-off track runs muted from the beginning.
    LoadSettings();
}

void SoundManager::OnDestroy() {
    ReleaseSingleInstance(instance_, this);
}

// Gives a pointer to this instance's own field, or null for a name not in the table. An empty clip
// is still found, which lets PlaySFX log a wrong name but pass over an unset clip in silence.
const std::string* SoundManager::ClipField(std::string_view name) const {
    for (const auto& [fieldName, member] : kClipFields) {
        if (fieldName == name) return &(this->*member);
    }
    return nullptr;
}

void SoundManager::PlaySFX(std::string_view clipField, float volume) {
    const std::string* clip = ClipField(clipField);
    if (!clip) {
        Log::Error("SoundManager has no clip field " + std::string(clipField));
        return;
    }
    // Before start-up there is no effects source to play on.
    if (clip->empty() || !sourcesMade_) return;
    // The field's name is passed on, not the clip path. The Sound switch is not checked here,
    // since it mutes the whole effects source.
    Audio::PlayEffect(clipField, volume);
}

void SoundManager::FlipSwitch(const char* key, bool wasOn) {
    PreferenceStore& store = PreferenceStore::Instance();
    // Writes the opposite of the state passed in: a switch that was on is stored as 0, one that
    // was off as 1.
    store.SetInt(key, wasOn ? 0 : 1);
    store.Save();
}

void SoundManager::ToggleSound() {
    FlipSwitch("Sound", IsSoundOn());
    // The switch is asked again after the write, so the source follows the new state and not the
    // one before the flip.
    SetSound(IsSoundOn());
}

void SoundManager::ToggleMusic() {
    FlipSwitch("Music", IsMusicOn());
    SetMusic(IsMusicOn());
}

void SoundManager::ToggleShock() {
    FlipSwitch("Shock", IsShockOn());
    // There is no audio source to mute for this switch, so VibrationManager, if there is one, is
    // told to refresh instead.
    if (VibrationManager* vibration = VibrationManager::Instance()) vibration->Refresh();
}

void SoundManager::LoadSettings() {
    SetMusic(IsMusicOn());
    SetSound(IsSoundOn());
}

void SoundManager::SetMusic(bool isOn) {
    // The backend takes the opposite sense: a switch that is on means muted is false.
    if (sourcesMade_) Audio::SetMusicMuted(!isOn);
}

void SoundManager::SetSound(bool isOn) {
    if (sourcesMade_) Audio::SetEffectsMuted(!isOn);
}

// The key must stay the same as the one ToggleSound writes, or a flip would not show up here; the
// two getters below depend on their toggles in the same way.
bool SoundManager::IsSoundOn() const {
    return IsSwitchOn("Sound");
}
bool SoundManager::IsMusicOn() const {
    return IsSwitchOn("Music");
}
bool SoundManager::IsShockOn() const {
    return IsSwitchOn("Shock");
}

}  // namespace hg
