#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace hg {

class GameManager;
class GameScreens;
class UIManager;

// What every screen needs from around it. The screens' references are designer-set, so an
// empty one is skipped rather than followed.

// The stored level to play next, 1 without a GameManager.
int CurrentLevel();
// The UI manager the game flow reaches the screens through; none outside the Game scene.
UIManager* Manager();
// clickSfx at volume 1, which most button handlers begin with.
void PlayClick();
void PlaySound(const char* clipField);

inline void SetText(const Ref<Text>& label, std::string value) {
    if (label) label->text = std::move(value);
}

// The label shows the text table's `key`, "{0}" filled with `arg`, in whatever language is
// chosen now or later.
void Localize(const Ref<Text>& label, std::string_view key, std::string_view arg = {});

inline void SetActive(const Ref<GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

inline void SetInteractable(const Ref<Button>& button, bool interactable) {
    if (button) button->interactable = interactable;
}

// Calls `handler` on the screen at each click of `button`, for as long as the screen lives;
// an empty button field binds nothing.
template <typename Screen>
void Bind(const Ref<Button>& button, Screen* screen, void (Screen::*handler)()) {
    if (!button) return;
    button->onClick.Subscribe([ref = Ref<Screen>(screen), handler] {
        if (Screen* alive = ref.Get()) (alive->*handler)();
    });
}

}  // namespace hg
