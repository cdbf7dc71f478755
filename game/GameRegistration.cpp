/*
 * Fills the shared component registry with pairs of a name and a component type. Each name is a
 * string literal written apart from the template argument, so renaming a class leaves its
 * registered name as it was, and the two have to be kept in step by hand.
 */
#include "game/GameRegistration.h"

#include "game/GameManager.h"
#include "game/HeartManager.h"
#include "game/LocalizationImage.h"
#include "game/LocalizationText.h"
#include "game/MusicManager.h"
#include "game/PropButton.h"
#include "game/PropManager.h"
#include "game/SoundManager.h"
#include "game/VibrationManager.h"
#include "platform/assets/ComponentRegistry.h"

namespace hg {

void RegisterGameTypes() {
    ComponentRegistry& registry = ComponentRegistry::Get();
    registry.Register<GameManager>("GameManager");
    registry.Register<HeartManager>("HeartManager");
    registry.Register<SoundManager>("SoundManager");
    registry.Register<VibrationManager>("VibrationManager");
    registry.Register<MusicManager>("MusicManager");
    registry.Register<LocalizationText>("LocalizationText");
    registry.Register<LocalizationImage>("LocalizationImage");
    registry.Register<PropManager>("PropManager");
    registry.Register<PropButton>("PropButton");
}

}  // namespace hg
