#include "platform/ui/UIHitTest.h"

#include <exception>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/Image.h"

namespace hg {
namespace {

UIPointer* gPointer = nullptr;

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

// Whether every enabled canvas group from the object up lets its widgets block the pointer.
bool GroupsBlock(const GameObject& object) {
    for (const Transform* at = &object.transform(); at; at = at->parent()) {
        for (const CanvasGroup* group : at->gameObject().GetComponents<CanvasGroup>()) {
            if (group->enabled() && !group->blocksRaycasts) return false;
        }
    }
    return true;
}

bool HasPointerStopper(const GameObject& object) {
    for (const Button* button : object.GetComponents<Button>()) {
        if (button->enabled()) return true;
    }
    for (const Image* image : object.GetComponents<Image>()) {
        if (image->enabled() && image->raycastTarget) return true;
    }
    return false;
}

bool IsModal(const GameObject& object) {
    for (const CanvasGroup* group : object.GetComponents<CanvasGroup>()) {
        if (group->enabled() && group->modal) return true;
    }
    return false;
}

// A modal group covers the whole canvas, whatever its own size or scale.
bool StopsPointerAt(const GameObject& object, Vector2 canvasPoint) {
    if (IsModal(object)) return true;
    return HasPointerStopper(object) && CanvasLayout::RectOf(object).Contains(canvasPoint);
}

// The button of the object that takes the pointer, the last of several; none when it has no
// enabled button or none of them takes the pointer now.
Button* TakingButtonOf(const GameObject& object, bool& hasButton) {
    Button* taking = nullptr;
    hasButton = false;
    for (Button* button : object.GetComponents<Button>()) {
        if (!button->enabled()) continue;
        hasButton = true;
        if (!UIHitTest::WhyNotTaking(*button)) taking = button;
    }
    return taking;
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

// Only what is on top can be clicked: a button covered by anything that stops the pointer (a
// dialog's dimmed background, a greyed-out button, a dialog still growing in) is not reached.
// What is hit clicks the first button from it up through its parents, as a button's picture
// or label is part of the button.
Button* UIHitTest::ButtonAt(Vector2 canvasPoint) {
    for (GameObject* at = BlockerAt(canvasPoint); at;) {
        bool hasButton = false;
        Button* taking = TakingButtonOf(*at, hasButton);
        if (hasButton) return taking;
        Transform* parent = at->transform().parent();
        at = parent ? &parent->gameObject() : nullptr;
    }
    return nullptr;
}

GameObject* UIHitTest::BlockerAt(Vector2 canvasPoint) {
    GameObject* topmost = nullptr;
    CanvasLayout::VisitInDrawOrder([&](GameObject& object) {
        if (StopsPointerAt(object, canvasPoint) && GroupsBlock(object)) topmost = &object;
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

bool UIPointer::PressTakenByUI() {
    return gPointer && gPointer->pressTaken_;
}

UIPointer::UIPointer() {
    gPointer = this;
    Engine::Get().AddSystem(this);
}

void UIPointer::OnFrameStage(FrameStage stage) {
    if (stage != FrameStage::Input) return;
    // The press ended before this frame: the next one decides afresh.
    if (!Input::GetPointerDown() && !Input::GetPointer() && !Input::GetPointerUp()) {
        pressTaken_ = false;
    }
    // A press and its release can come in one frame (a quick tap between two frames): the
    // press is handled first, where the pointer went down.
    if (Input::GetPointerDown()) {
        const Vector2 at = CanvasLayout::ScreenToCanvas(Input::pointerDownPosition());
        pressed_ = UIHitTest::ButtonAt(at);
        pressTaken_ = UIHitTest::BlockerAt(at) != nullptr;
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
