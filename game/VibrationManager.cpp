/*
 * Copies the stored "Shock" value into isShock at start and on Refresh, so Vibrate tests a member
 * and never reads the store. A change in the store has no effect here until Refresh is called.
 */
#include "game/VibrationManager.h"

#include "platform/assets/FieldTable.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SingleInstance.h"
#include "platform/haptics/Haptics.h"
#include "platform/prefs/PreferenceStore.h"

namespace hg {

void VibrationManager::Describe(FieldTable<VibrationManager>&) {}

void VibrationManager::Awake() {
    if (!ClaimSingleInstance(instance_, this)) return;
}

void VibrationManager::Start() {
    isShock = PreferenceStore::Instance().GetInt("Shock", 1);
}

void VibrationManager::OnDestroy() {
    ReleaseSingleInstance(instance_, this);
}

void VibrationManager::Refresh() {
    isShock = PreferenceStore::Instance().GetInt("Shock", 0);
}

void VibrationManager::Vibrate() const {
    // Any value other than 1 means no tap.
    if (isShock == 1) Haptics::Impact(HapticStrength::Light);
}

}  // namespace hg
