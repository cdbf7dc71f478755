#pragma once

#include "game/LocalizationManager.h"
#include "host/HostSettings.h"
#include "platform/assets/AssetsFolder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/DebugKeys.h"
#include "platform/prefs/PreferenceStore.h"

namespace hg::test {

// A clean world for one test, undone when it goes: no objects, an in-memory store, time at
// scale 1, the shipped assets, the text table and the game's settings read afresh, debug keys
// off, and the log captured and kept off stderr.
class FreshEngine final {
  public:
    FreshEngine() {
        Log::SetStderrEnabled(false);
        Reset();
    }
    ~FreshEngine() {
        Reset();
        Log::SetStderrEnabled(true);
    }
    FreshEngine(const FreshEngine&) = delete;
    FreshEngine& operator=(const FreshEngine&) = delete;

    LogCapture log;

  private:
    static void Reset() {
        Engine::Get().ResetForTest();
        PreferenceStore::UseInMemory();
        Time::timeScale = 1;
        Assets::SetRoot(HG_TEST_ASSETS);
        HostSettings::Forget();
        LocalizationManager::Forget();
        DebugKeys::SetEnabled(false);
    }
};

}  // namespace hg::test
