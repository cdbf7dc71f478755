#include "app/Registration.h"

#include "app/GameScenario.h"
#include "app/HostScenario.h"
#include "app/ScenarioState.h"
#include "board/BoardRegistration.h"
#include "game/GameRegistration.h"
#include "host/HostRegistration.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "ui/SplashRegistration.h"
#include "ui/UIRegistration.h"

namespace hg {
namespace {

// `expect text` reads a Text widget, named directly or through the object that carries it;
// any other component (a button) reads as the first text on its object or under it, its
// caption.
std::optional<std::string> ReadTextWidget(Object& target) {
    if (auto* text = dynamic_cast<Text*>(&target)) return text->text;
    if (auto* object = dynamic_cast<GameObject*>(&target)) {
        if (const Text* text = object->GetComponent<Text>()) return text->text;
    }
    if (auto* component = dynamic_cast<Component*>(&target)) {
        if (const Text* text = component->gameObject().GetComponentInChildren<Text>()) {
            return text->text;
        }
    }
    return std::nullopt;
}

}  // namespace

void RegisterAllComponents() {
    RegisterBoardTypes();
    RegisterGameTypes();
    RegisterUITypes();
    RegisterSplashTypes();
    RegisterHostTypes();
}

void RegisterScenarioSupport() {
    RegisterGameScenarioSupport();
    RegisterHostScenarioSupport();
    RegisterTextReader(ReadTextWidget);
}

}  // namespace hg
