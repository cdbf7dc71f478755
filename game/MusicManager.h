#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace hg {

template <class T>
class FieldTable;
class GameObject;

// An on/off control for the whole audio output, kept under its own key "music" (not the
// settings' "Music"). Every frame it follows the key, so a change reaches every MusicManager
// on its next frame; the master volume silences music and effects together, whatever the
// sound switches say.
class MusicManager final : public Component {
  public:
    // Shown while the master audio is on, and while it is off.
    Ref<GameObject> music_on;
    Ref<GameObject> music_off;

    static void Describe(FieldTable<MusicManager>& fields);

    // Writes num under "music" without saving the store; a button can be bound to 0 or 1.
    void setMusic(int32_t num);

  protected:
    void Awake() override;
    void Update() override;

  private:
    void ShowIndicators(bool on) const;
};

}  // namespace hg
