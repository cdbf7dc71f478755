#pragma once

#include <optional>
#include <string_view>

namespace hg {

// The haptic presets the game plays.
enum class HapticStrength { Light, Medium };

std::string_view EnumName(HapticStrength strength);
std::optional<HapticStrength> HapticStrengthFromName(std::string_view name);

// Where haptic impacts go: the phone's vibrator, or a recorder in the headless build.
class HapticsBackend {
  public:
    virtual ~HapticsBackend() = default;
    virtual void Impact(HapticStrength strength) = 0;
};

// The call game code makes. With no backend installed an impact does nothing, as on a device
// without a vibrator.
class Haptics final {
  public:
    static void Impact(HapticStrength strength);

    // The backend is not owned; the caller removes it (nullptr) before destroying it.
    static void SetBackend(HapticsBackend* backend);
    static HapticsBackend* Backend();
};

}  // namespace hg
