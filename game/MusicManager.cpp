/*
 * Carries the stored "music" value over to the master volume and the two indicator objects.
 * setMusic only writes the store; the next Update reads it back and applies it, so nothing is
 * cached here.
 */
#include "game/MusicManager.h"

#include "platform/assets/FieldTable.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PreferenceStore.h"

namespace hg {
namespace {

constexpr const char* kKey = "music";

}  // namespace

void MusicManager::Describe(FieldTable<MusicManager>& fields) {
    fields.Add("music_on", &MusicManager::music_on);
    fields.Add("music_off", &MusicManager::music_off);
}

void MusicManager::Awake() {
    PreferenceStore& store = PreferenceStore::Instance();
    // Seeds a missing key with on, since Update reads an absent key as 0 and would silence the
    // output. A stored 0 is kept.
    if (!store.HasKey(kKey)) store.SetInt(kKey, 1);
}

// Values other than 0 and 1 change nothing: the output stays as it was.
void MusicManager::Update() {
    const int32_t value = PreferenceStore::Instance().GetInt(kKey, 0);
    if (value != 0 && value != 1) return;
    const bool on = value == 1;
    AudioListener::masterVolume = on ? 1.0f : 0.0f;
    ShowIndicators(on);
}

void MusicManager::ShowIndicators(bool on) const {
    if (GameObject* indicator = music_on.Get()) indicator->SetActive(on);
    // The two indicators are always set to opposite states, and either may be unassigned.
    if (GameObject* indicator = music_off.Get()) indicator->SetActive(!on);
}

void MusicManager::setMusic(int32_t num) {
    PreferenceStore::Instance().SetInt(kKey, num);
}

}  // namespace hg
