#pragma once

#include <string_view>

namespace hg {

// A settings switch in the preference store ("Sound", "Music", "Shock", "Notification"):
// on exactly when it holds 1, and on when it is absent.
bool IsSwitchOn(std::string_view key);

}  // namespace hg
