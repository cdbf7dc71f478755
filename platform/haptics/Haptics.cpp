/*
 * Passes haptic impacts to one installed backend and maps strengths to names and back.
 */
#include "platform/haptics/Haptics.h"

namespace hg {
namespace {

// Returns a reference to the pointer itself, so SetBackend can assign through it; it starts as
// null.
HapticsBackend*& CurrentBackend() {
    static HapticsBackend* backend = nullptr;
    return backend;
}

}  // namespace

std::string_view EnumName(HapticStrength strength) {
    switch (strength) {
        case HapticStrength::Light:
            return "Light";
        case HapticStrength::Medium:
            return "Medium";
    }
    // Reached for a value outside the enum.
    return "Unknown";
}

// Matches exactly, including case. A new strength must join this list as well as the switch in
// EnumName, or its name will not be found.
std::optional<HapticStrength> HapticStrengthFromName(std::string_view name) {
    for (HapticStrength s : {HapticStrength::Light, HapticStrength::Medium}) {
        if (EnumName(s) == name) return s;
    }
    return std::nullopt;
}

void Haptics::Impact(HapticStrength strength) {
    if (HapticsBackend* backend = CurrentBackend()) backend->Impact(strength);
}

void Haptics::SetBackend(HapticsBackend* backend) {
    CurrentBackend() = backend;
}

HapticsBackend* Haptics::Backend() {
    return CurrentBackend();
}

}  // namespace hg
