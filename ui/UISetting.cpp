/*
 * Runs one dialog in two flavours, plain settings and level pause, told apart by settingType.
 * Showing it pauses the level and hiding it resumes it, both under the same Setting reason. The
 * switches keep no state here: a toggle changes the value in the game manager, and UpdateUI then
 * reads the values back and redraws the indicators.
 */
#include "ui/UISetting.h"

#include "game/GameManager.h"
#include "platform/assets/FieldTable.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "ui/ScreenSupport.h"

namespace hg {
namespace {

// Exactly one of the pair is meant to be active: with isOn false, the on object is switched off
// and the off object on.
void ShowSwitch(const Ref<GameObject>& on, const Ref<GameObject>& off, bool isOn) {
    SetActive(on, isOn);
    SetActive(off, !isOn);
}

}  // namespace

void UISetting::Describe(FieldTable<UISetting>& fields) {
    fields.AddBase<UIDialog>();
    fields.Add("btnContinue", &UISetting::btnContinue);
    fields.Add("btnQuit", &UISetting::btnQuit);
    fields.Add("btnSound", &UISetting::btnSound);
    fields.Add("btnMusic", &UISetting::btnMusic);
    fields.Add("btnShock", &UISetting::btnShock);
    fields.Add("btnNotification", &UISetting::btnNotification);
    fields.Add("btnTerm", &UISetting::btnTerm);
    fields.Add("btnPolicy", &UISetting::btnPolicy);
    fields.Add("soundOn", &UISetting::soundOn);
    fields.Add("soundOff", &UISetting::soundOff);
    fields.Add("musicOn", &UISetting::musicOn);
    fields.Add("musicOff", &UISetting::musicOff);
    fields.Add("shockOn", &UISetting::shockOn);
    fields.Add("shockOff", &UISetting::shockOff);
    fields.Add("notificationOn", &UISetting::notificationOn);
    fields.Add("notificationOff", &UISetting::notificationOff);
    fields.Add("btnSymbols", &UISetting::btnSymbols);
    fields.Add("symbolsOn", &UISetting::symbolsOn);
    fields.Add("symbolsOff", &UISetting::symbolsOff);
    fields.Add("txtTitle", &UISetting::txtTitle);
}

void UISetting::Start() {
    Bind(btnContinue, this, &UISetting::OnContinue);
    Bind(btnQuit, this, &UISetting::OnQuit);
    Bind(btnSound, this, &UISetting::ToggleSound);
    Bind(btnMusic, this, &UISetting::ToggleMusic);
    Bind(btnShock, this, &UISetting::ToggleShock);
    Bind(btnNotification, this, &UISetting::ToggleNotification);
    Bind(btnSymbols, this, &UISetting::ToggleColorSymbols);
    Bind(btnTerm, this, &UISetting::Term);
    Bind(btnPolicy, this, &UISetting::Policy);
    // Brings the indicators and title in line with the current state before any button is pressed.
    UpdateUI();
}

// The type is stored before UpdateUI because the title depends on it. It also stays after closing,
// which lets Show without an argument repeat the last flavour.
void UISetting::Show(SettingType type) {
    ShowWithEffect();
    settingType = type;
    if (GameManager* game = GameManager::Instance())
        game->PauseLevel(GameManager::PauseBy::Setting);
    UpdateUI();
}

// Every screen change hides the settings along with the panels; a dialog that is not open
// then neither clicks nor resumes a level another dialog has paused.
void UISetting::Hide() {
    if (!IsOpen()) return;
    PlayClick();
    HideWithEffect();
    if (GameManager* game = GameManager::Instance())
        game->ResumeLevel(GameManager::PauseBy::Setting);
}

// Without a game manager the indicators keep their last look, but the title is still set. With
// settingType Pause, for example, the title takes the text under "pause_title".
void UISetting::UpdateUI() {
    const GameManager* game = GameManager::Instance();
    if (game) {
        ShowSwitch(soundOn, soundOff, game->IsSoundOn());
        ShowSwitch(musicOn, musicOff, game->IsMusicOn());
        ShowSwitch(shockOn, shockOff, game->IsShockOn());
        ShowSwitch(notificationOn, notificationOff, game->IsNotificationOn());
        ShowSwitch(symbolsOn, symbolsOff, game->IsColorSymbolsOn());
    }
    Localize(txtTitle, settingType == SettingType::Setting ? "settings_title" : "pause_title");
}

void UISetting::OnContinue() {
    Log::Info("Continue");
    PlayClick();
    Hide();
}

// A level won while its pause dialog was open is not left unpaid from here: the dialog closes
// and the win screen, whose own buttons lead home or on, comes as it would have.
void UISetting::OnQuit() {
    PlayClick();
    // Hiding comes first, so the pause held by this dialog is lifted before the level is left.
    // Hide does not touch settingType, so the test below still sees the flavour that was open.
    Hide();
    if (settingType != SettingType::Pause) {
        Application::Quit();
        return;
    }
    GameManager* game = GameManager::Instance();
    // Read after hiding, so a level already won stays where it is instead of going home.
    if (!game || game->currentState == GameState::LevelComplete) return;
    game->ReturnToHome();
}

// The refresh has to follow the toggle, since UpdateUI shows whatever the game manager reports at
// that moment; the other toggles rely on the same order.
void UISetting::ToggleSound() {
    if (GameManager* game = GameManager::Instance()) game->ToggleSound();
    UpdateUI();
}

void UISetting::ToggleMusic() {
    PlayClick();
    if (GameManager* game = GameManager::Instance()) game->ToggleMusic();
    UpdateUI();
}

void UISetting::ToggleShock() {
    PlayClick();
    if (GameManager* game = GameManager::Instance()) game->ToggleShock();
    UpdateUI();
}

void UISetting::ToggleNotification() {
    PlayClick();
    if (GameManager* game = GameManager::Instance()) game->ToggleNotification();
    UpdateUI();
}

void UISetting::ToggleColorSymbols() {
    PlayClick();
    if (GameManager* game = GameManager::Instance()) game->ToggleColorSymbols();
    UpdateUI();
}

}  // namespace hg
