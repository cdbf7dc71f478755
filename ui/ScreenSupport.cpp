/*
 * Small helpers through which screens reach the game, sound and text services, each looking up its
 * manager per call and tolerating its absence.
 */
#include "ui/ScreenSupport.h"

#include "game/GameManager.h"
#include "game/LocalizationText.h"
#include "game/SoundManager.h"
#include "ui/UIManager.h"

namespace hg {

int CurrentLevel() {
    const GameManager* game = GameManager::Instance();
    return game ? game->GetCurrentLevel() : 1;
}

UIManager* Manager() {
    const GameManager* game = GameManager::Instance();
    // The cast yields null both when no screens are registered and when they are not a UIManager.
    return game ? dynamic_cast<UIManager*>(game->Screens()) : nullptr;
}

void PlayClick() {
    PlaySound("clickSfx");
}

void PlaySound(const char* clipField) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(clipField, 1);
}

void Localize(const Ref<Text>& label, std::string_view key, std::string_view arg) {
    if (Text* widget = label.Get()) LocalizationText::Show(*widget, key, arg);
}

}  // namespace hg
