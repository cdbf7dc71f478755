// Sound and vibration switches: the music always starts and is muted, not stopped; each toggle
// writes its own key and saves; "Music" and "music" are different keys; the vibration switch
// reads its two defaults; the master audio follows "music" every frame.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/MusicManager.h"
#include "game/SoundManager.h"
#include "game/VibrationManager.h"
#include "platform/audio/Audio.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

namespace hg {
namespace {

using Lines = std::vector<std::string>;

// SetUp builds no components, so `sound` and `vibration` stay null until a test calls MakeSound.
// Both are plain pointers to components held by game objects in the engine, and a reset of the
// engine ends their use.
class SoundTest : public testing::Test {
  protected:
    // The engine, the preference store and the master volume are shared by the whole process, so a
    // value left by one test would reach the next. The store is kept in memory unless a test opens
    // a file itself.
    void SetUp() override {
        Engine::Get().ResetForTest();
        PreferenceStore::UseInMemory();
        AudioListener::masterVolume = 1;
    }
    void TearDown() override {
        Engine::Get().ResetForTest();
        AudioListener::masterVolume = 1;
    }

    // The clip names are filled in before the frame runs, because the components start in that
    // frame and the music starts with them. For the same reason, a test that wants a stored switch
    // to count at start-up writes it to the store before calling this.
    SoundManager& MakeSound() {
        sound = GameObject::Create("SoundManager")->AddComponent<SoundManager>();
        sound->backgroundMusic = "sounds/backgroundMusic";
        sound->clickSfx = "sounds/clickSfx";
        vibration = GameObject::Create("VibrationManager")->AddComponent<VibrationManager>();
        backend.Frame();
        return *sound;
    }
    static PreferenceStore& Store() { return PreferenceStore::Instance(); }
    HeadlessRecorder& Recorder() { return backend.recorder(); }

    HeadlessBackend backend;
    SoundManager* sound = nullptr;
    VibrationManager* vibration = nullptr;
};

TEST_F(SoundTest, OnAFreshInstallTheMusicLoopsAtHalfVolumeAndNoSwitchKeyExists) {
    MakeSound();
    EXPECT_EQ(Recorder().CurrentMusic(), "backgroundMusic");
    EXPECT_FLOAT_EQ(Recorder().MusicVolume(), SoundManager::kMusicVolume);
    EXPECT_FALSE(Recorder().MusicMuted());
    EXPECT_FALSE(Recorder().EffectsMuted());
    sound->PlaySFX("clickSfx", 1);
    EXPECT_EQ(Recorder().Sounds(), (Lines{"backgroundMusic", "clickSfx"}));
    // Start-up and playing a sound read the switches with a default and must not write that
    // default back; otherwise an absent key could no longer be told from a chosen 1.
    for (const char* key : {"Sound", "Music", "Shock"}) EXPECT_FALSE(Store().HasKey(key)) << key;
}

// An absent "Music" key counts as on, so the first toggle writes 0 and the second writes 1. The
// fallback of -1 in the reads is neither value, so a toggle that wrote nothing would fail the
// test.
TEST_F(SoundTest, TheMusicSwitchMutesAndUnmutesWithoutStoppingTheMusic) {
    MakeSound();
    sound->ToggleMusic();
    EXPECT_EQ(Store().GetInt("Music", -1), 0);
    EXPECT_TRUE(Recorder().MusicMuted());
    EXPECT_EQ(Recorder().CurrentMusic(), "backgroundMusic") << "muted, not stopped";
    sound->ToggleMusic();
    EXPECT_EQ(Store().GetInt("Music", -1), 1);
    EXPECT_FALSE(Recorder().MusicMuted());
    // It was never restarted: it resumes where the muted track had got to.
    EXPECT_EQ(Recorder().Sounds(), Lines{"backgroundMusic"});
    EXPECT_FALSE(Store().HasKey("music")) << "\"Music\" and \"music\" are different keys";
}

TEST_F(SoundTest, TheSoundSwitchMutesTheEffectsAndTheStoredSwitchesApplyAtStart) {
    Store().SetInt("Music", 0);
    Store().SetInt("Sound", 2);  // anything but 1 is off
    MakeSound();
    EXPECT_EQ(Recorder().CurrentMusic(), "backgroundMusic") << "the music always starts";
    EXPECT_TRUE(Recorder().MusicMuted());
    EXPECT_TRUE(Recorder().EffectsMuted());
    // A muted effect is still started and recorded, with "(muted)" after its name, so the switch
    // works on the channel and not by skipping the call.
    sound->PlaySFX("clickSfx", 1);
    EXPECT_EQ(Recorder().Sounds().back(), "clickSfx (muted)");
    // The toggle turns any off value into 1: the stored 2 becomes 1, not 0.
    sound->ToggleSound();
    EXPECT_EQ(Store().GetInt("Sound", -1), 1);
    EXPECT_FALSE(Recorder().EffectsMuted());
}

TEST_F(SoundTest, TheToggleSavesTheStore) {
    // The process id in the name keeps test programs that run at the same time from sharing one
    // file.
    const auto path =
        std::filesystem::temp_directory_path() / ("hg-sound-" + std::to_string(getpid()) + ".json");
    std::filesystem::remove(path);
    PreferenceStore::Open(path);
    MakeSound();
    sound->ToggleSound();
    // Opening the file again replaces the values held in memory, so the 0 can be read here only if
    // ToggleSound wrote it to disk.
    PreferenceStore::Open(path);  // what a restart reads
    EXPECT_EQ(Store().GetInt("Sound", -1), 0);
    // The store leaves the file before the file is deleted. Removing a path that does not exist is
    // no error, so the ".bak" line also works when there is no backup.
    PreferenceStore::UseInMemory();
    std::filesystem::remove(path);
    std::filesystem::remove(path.string() + ".bak");
}

TEST_F(SoundTest, TheVibrationSwitchReadsOnAtStartUpButOffOnRefresh) {
    MakeSound();
    EXPECT_EQ(vibration->isShock, 1);
    vibration->Refresh();
    EXPECT_EQ(vibration->isShock, 0) << "Refresh reads an absent key as off";
    // Refresh has just left isShock at 0, so it is set to 1 by hand; the 0 expected below then
    // shows that ToggleShock itself updated the vibration manager.
    vibration->isShock = 1;
    sound->ToggleShock();
    EXPECT_EQ(Store().GetInt("Shock", -1), 0);
    EXPECT_EQ(vibration->isShock, 0);
    vibration->Vibrate();
    EXPECT_TRUE(Recorder().HapticImpacts().empty());
}

TEST_F(SoundTest, AStoredShockOf2IsOffWithNoVibrationAndTheToggleWrites1) {
    Store().SetInt("Shock", 2);
    MakeSound();
    EXPECT_FALSE(sound->IsShockOn());
    // The manager keeps the stored number as it is instead of reducing it to 0 or 1. Vibrate acts
    // on 1, so 2 gives no impact until the toggle writes 1 and passes it on.
    EXPECT_EQ(vibration->isShock, 2);
    vibration->Vibrate();
    EXPECT_TRUE(Recorder().HapticImpacts().empty());
    sound->ToggleShock();
    EXPECT_EQ(Store().GetInt("Shock", -1), 1);
    EXPECT_EQ(vibration->isShock, 1);
    vibration->Vibrate();
    EXPECT_EQ(Recorder().HapticImpacts(), Lines{"Light"});
}

TEST_F(SoundTest, TheMasterAudioFollowsMusicOnTheNextFrameOfEveryMusicManager) {
    MakeSound();
    auto makeManager = [] {
        auto* manager = GameObject::Create("MusicManager")->AddComponent<MusicManager>();
        manager->music_on = GameObject::Create("On");
        manager->music_off = GameObject::Create("Off");
        return manager;
    };
    MusicManager* first = makeManager();
    MusicManager* second = makeManager();
    EXPECT_EQ(Store().GetInt("music", -1), 1) << "written when a manager is created";
    backend.Frame();
    EXPECT_EQ(AudioListener::masterVolume, 1);
    first->setMusic(0);
    EXPECT_EQ(AudioListener::masterVolume, 1) << "takes effect on the next frame";
    backend.Frame();
    EXPECT_EQ(AudioListener::masterVolume, 0);
    // setMusic was called on the first manager alone, yet both pairs of icons change, because the
    // managers share the "music" key and read it in their own frame.
    for (MusicManager* manager : {first, second}) {
        EXPECT_FALSE(manager->music_on->activeSelf());
        EXPECT_TRUE(manager->music_off->activeSelf());
    }
    // The sound switches are untouched: the silence is the master volume's.
    EXPECT_TRUE(sound->IsSoundOn());
    EXPECT_TRUE(sound->IsMusicOn());
    // Music is off at this point, so if 7 were taken as on, the master volume would go back to 1
    // in the next frame.
    Store().SetInt("music", 7);  // ignored
    backend.Frame();
    EXPECT_EQ(AudioListener::masterVolume, 0);
    second->setMusic(1);
    backend.Frame();
    EXPECT_EQ(AudioListener::masterVolume, 1);
    EXPECT_TRUE(first->music_on->activeSelf());
}

}  // namespace
}  // namespace hg
