#pragma once

#include <cstdint>

#include "platform/core/Object.h"
#include "ui/UIDialog.h"

namespace hg {

template <class T>
class FieldTable;
class Button;
class GameObject;
class Text;

// The settings dialog: the switches (sound, music, vibration, notifications, colour symbols),
// continue and quit. As a pause it stops the level's clock while open, and its quit leaves the
// level for home; as plain settings its quit ends the application.
class UISetting final : public UIDialog {
  public:
    enum class SettingType : int32_t { Setting = 0, Pause = 1 };

    SettingType settingType = SettingType::Setting;
    Ref<Button> btnContinue;
    Ref<Button> btnQuit;
    Ref<Button> btnSound;
    Ref<Button> btnMusic;
    Ref<Button> btnShock;
    Ref<Button> btnNotification;
    Ref<Button> btnTerm;
    Ref<Button> btnPolicy;
    Ref<GameObject> soundOn;
    Ref<GameObject> soundOff;
    Ref<GameObject> musicOn;
    Ref<GameObject> musicOff;
    Ref<GameObject> shockOn;
    Ref<GameObject> shockOff;
    Ref<GameObject> notificationOn;
    Ref<GameObject> notificationOff;
    // The colour symbols switch (off by default) and its indicators.
    Ref<Button> btnSymbols;
    Ref<GameObject> symbolsOn;
    Ref<GameObject> symbolsOff;
    Ref<Text> txtTitle;

    static void Describe(FieldTable<UISetting>& fields);

    void Show(SettingType type);
    // Shown as a dialog without a flavour: the flavour of its last showing.
    void Show() override { Show(settingType); }
    void Hide() override;
    void UpdateUI();

    void OnContinue();
    void OnQuit();
    void ToggleSound();
    void ToggleMusic();
    void ToggleShock();
    void ToggleNotification();
    void ToggleColorSymbols();
    void Term() {}
    void Policy() {}

  protected:
    void Start() override;
};

}  // namespace hg
