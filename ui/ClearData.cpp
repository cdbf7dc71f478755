/*
 * Polls one debug key each frame and empties the preference store when it goes down.
 */
#include "ui/ClearData.h"

#include "platform/input/DebugKeys.h"
#include "platform/prefs/PreferenceStore.h"

namespace hg {

void ClearData::Update() {
    if (DebugKeys::GetKeyDown(Key::Space)) PreferenceStore::Instance().DeleteAll();
}

}  // namespace hg
