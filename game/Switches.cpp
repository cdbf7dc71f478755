/*
 * Reads a switch strictly: a stored 0 or 2 is off.
 */
#include "game/Switches.h"

#include "platform/prefs/PreferenceStore.h"

namespace hg {

bool IsSwitchOn(std::string_view key) {
    return PreferenceStore::Instance().GetInt(key, 1) == 1;
}

}  // namespace hg
