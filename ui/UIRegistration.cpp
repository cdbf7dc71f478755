#include "ui/UIRegistration.h"

#include "platform/assets/ComponentRegistry.h"
#include "ui/Screens.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace hg {

void RegisterUITypes() {
    ComponentRegistry& registry = ComponentRegistry::Get();
    // A platform widget, registered here with the screens, its only users.
    registry.Register<UIPanel>("UIPanel");
    registry.Register<UIHome>("UIHome");
    registry.Register<UIGame>("UIGame");
    registry.Register<UIGameSuccess>("UIGameSuccess");
    registry.Register<UITutorial>("UITutorial");
    registry.Register<UIManager>("UIManager");
}

}  // namespace hg
