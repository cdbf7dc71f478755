#include "platform/ui/UIHitTest.h"

#include <exception>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasLayout.h"

namespace hg {
namespace {

// The first canvas group, from the button's own object up, that keeps the pointer away.
std::optional<std::string> GroupThatStopsThePointer(const GameObject& object) {
    for (const Transform* at = &object.transform(); at; at = at->parent()) {
        for (const CanvasGroup* group : at->gameObject().GetComponents<CanvasGroup>()) {
            if (!group->enabled()) continue;
            const std::string where = "its canvas group on " + at->gameObject().name();
            if (!group->interactable) return where + " is not interactable";
            if (!group->blocksRaycasts) return where + " does not block input";
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> UIHitTest::WhyNotTaking(const Button& button) {
    const GameObject& object = button.gameObject();
    if (!object.activeInHierarchy()) return std::string("it is not active");
    if (!button.enabled()) return std::string("it is switched off");
    if (!button.interactable) return std::string("it is not interactable");
    // Transparency alone does not stop the pointer: a dialog takes input from the moment it
    // starts to fade in. Hidden screens turn off interactable and blocks-input instead.
    if (auto group = GroupThatStopsThePointer(object)) return group;
    return std::nullopt;
}

Button* UIHitTest::ButtonAt(Vector2 canvasPoint) {
    Button* topmost = nullptr;
    CanvasLayout::VisitInDrawOrder([&](GameObject& object) {
        const std::vector<Button*> buttons = object.GetComponents<Button>();
        if (buttons.empty() || !CanvasLayout::RectOf(object).Contains(canvasPoint)) return;
        for (Button* button : buttons) {
            if (!WhyNotTaking(*button)) topmost = button;
        }
    });
    return topmost;
}

std::string UIHitTest::PathOf(const GameObject& object) {
    const Transform* parent = object.transform().parent();
    return parent ? PathOf(parent->gameObject()) + "/" + object.name() : object.name();
}

UIPointer& UIPointer::Get() {
    // Never destroyed: the engine, which holds it, is never destroyed either.
    static UIPointer* pointer = new UIPointer();
    return *pointer;
}

UIPointer::UIPointer() {
    Engine::Get().AddSystem(this);
}

void UIPointer::OnFrameStage(FrameStage stage) {
    if (stage != FrameStage::Input) return;
    // A press and its release can come in one frame (a quick tap between two frames): the
    // press is handled first, at the release's position, which is all the frame knows.
    if (Input::GetPointerDown()) {
        pressed_ = UIHitTest::ButtonAt(CanvasLayout::ScreenToCanvas(Input::pointerPosition()));
    }
    if (!Input::GetPointerUp()) return;
    Button* pressed = pressed_.Get();
    pressed_.Reset();
    if (!pressed) return;
    Button* released = UIHitTest::ButtonAt(CanvasLayout::ScreenToCanvas(Input::pointerPosition()));
    if (released == pressed) Click(*pressed);
}

void UIPointer::Click(Button& button) const {
    // A failing handler must not stop the frame; it is reported and the game goes on.
    try {
        button.onClick.Invoke();
    } catch (const std::exception& e) {
        Log::Error("The click on " + UIHitTest::PathOf(button.gameObject()) +
                   " failed: " + e.what());
    } catch (...) {
        Log::Error("The click on " + UIHitTest::PathOf(button.gameObject()) +
                   " failed with an unknown exception");
    }
}

}  // namespace hg
