#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/haptics/Haptics.h"
#include "platform/host/HostActivity.h"
#include "platform/system/Browser.h"

namespace hg {

// The headless stand-in for the speakers, the vibrator and the host application: it keeps a
// list of what was started, played or called, so a test or a script can check it. While it
// lives it is the backend of Audio, Haptics, HostActivity and Browser.
//
// Sounds are listed by name (effects and music alike, in the order they started; an effect
// started on the muted effects source as "<name> (muted)", since nobody hears it), impacts by
// strength ("Light", "Medium"), host calls as HostActivity::Describe writes them. Host calls
// answer nothing, so every caller uses its own default, as on a desktop with no host.
class HeadlessRecorder final : public AudioBackend,
                               public HapticsBackend,
                               public HostBackend,
                               public BrowserBackend {
  public:
    HeadlessRecorder();
    ~HeadlessRecorder() override;
    HeadlessRecorder(const HeadlessRecorder&) = delete;
    HeadlessRecorder& operator=(const HeadlessRecorder&) = delete;

    void PlayEffect(std::string_view name, float volume) override;
    void PlayMusic(std::string_view name, bool loop) override;
    void StopMusic() override;
    void SetMusicVolume(float volume) override { musicVolume_ = volume; }
    void SetMusicMuted(bool muted) override { musicMuted_ = muted; }
    void SetEffectsMuted(bool muted) override { effectsMuted_ = muted; }
    void Impact(HapticStrength strength) override;
    HostAnswer Call(std::string_view method, std::span<const HostArgument> args,
                    HostResult result) override;
    bool IsHostApplication() const override { return !hostAnswers_.empty(); }

    // Makes the recorder stand in for an Android host: from the first answer on, the bridge
    // calls it as it would the host activity, and `method` answers `answer` (read as the kind
    // the call expects: "true"/"false", a whole number, or the text itself). Methods given no
    // answer answer nothing.
    void SetHostAnswer(std::string method, std::string answer);
    bool OpenURL(std::string_view url) override;

    // A long interactive run has no reader for the lists; with recording off they stay empty
    // instead of growing for as long as the game runs.
    void SetRecording(bool recording) { recording_ = recording; }

    const std::vector<std::string>& Sounds() const { return sounds_; }
    const std::vector<std::string>& HapticImpacts() const { return haptics_; }
    const std::vector<std::string>& HostCalls() const { return hostCalls_; }
    // The web addresses handed to the browser, in order, whatever the recording switch says.
    const std::vector<std::string>& OpenedUrls() const { return urls_; }
    // Each returns its list and starts a fresh one.
    std::vector<std::string> TakeSounds();
    std::vector<std::string> TakeHostCalls();
    void Clear();

    // The music that is playing now (empty when none), whatever the recording switch says.
    const std::string& CurrentMusic() const { return music_; }
    float MusicVolume() const { return musicVolume_; }
    bool MusicMuted() const { return musicMuted_; }
    bool EffectsMuted() const { return effectsMuted_; }

  private:
    void Note(std::vector<std::string>& list, std::string entry);

    bool recording_ = true;
    std::vector<std::string> sounds_;
    std::vector<std::string> haptics_;
    std::vector<std::string> hostCalls_;
    std::vector<std::string> urls_;
    std::string music_;
    float musicVolume_ = 1;
    bool musicMuted_ = false;
    bool effectsMuted_ = false;
    std::map<std::string, std::string, std::less<>> hostAnswers_;
};

}  // namespace hg
