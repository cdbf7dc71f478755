#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace hg {

template <class T>
class FieldTable;

// The vibration strengths of the game's vocabulary; the board plays its own haptic pattern and
// no operation takes one of these.
enum class HapticType { Light = 0, Medium = 1, Heavy = 2 };

// Holds the vibration switch in memory for the board's haptic feedback.
class VibrationManager final : public Component {
  public:
    static VibrationManager* Instance() { return instance_.Get(); }

    // The "Shock" switch as last read; 1 means on.
    int32_t isShock = 1;

    static void Describe(FieldTable<VibrationManager>& fields);

    // Reads "Shock" again (0 when absent); called right after the switch is flipped.
    void Refresh();
    // One light tap when vibration is on.
    void Vibrate() const;

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    static inline Ref<VibrationManager> instance_;
};

}  // namespace hg
