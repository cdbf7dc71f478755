#include "ui/UITip.h"

#include "game/GameManager.h"
#include "platform/assets/FieldTable.h"
#include "platform/core/Format.h"
#include "platform/prefs/PreferenceStore.h"
#include "ui/ScreenSupport.h"

namespace hg {

void UITip::Describe(FieldTable<UITip>& fields) {
    fields.AddBase<UIDialog>();
    fields.Add("txtTip", &UITip::txtTip);
    fields.Add("btnDismiss", &UITip::btnDismiss);
}

void UITip::Start() {
    Bind(btnDismiss, this, &UITip::OnDismiss);
}

std::string UITip::ShownKey(int32_t level) {
    return Format("Tip_{0}", level);
}

bool UITip::WasDismissed(int32_t level) {
    return PreferenceStore::Instance().GetInt(ShownKey(level), 0) == 1;
}

void UITip::ShowTip(int32_t level, std::string_view textKey) {
    if (WasDismissed(level) || IsOpen()) return;
    level_ = level;
    Localize(txtTip, textKey);
    if (GameManager* game = GameManager::Instance()) game->PauseLevel(GameManager::PauseBy::Tip);
    Show();
}

void UITip::OnDismiss() {
    if (!IsOpen()) return;
    PlayClick();
    PreferenceStore& store = PreferenceStore::Instance();
    store.SetInt(ShownKey(level_), 1);
    store.Save();
    Hide();
}

// Also when the screens are cleared for another level or for home: the pause goes with the
// card, and a tip not dismissed comes again the next time its level opens.
void UITip::Hide() {
    const bool wasOpen = IsOpen();
    HideWithEffect();
    if (!wasOpen) return;
    if (GameManager* game = GameManager::Instance()) game->ResumeLevel(GameManager::PauseBy::Tip);
}

}  // namespace hg
