/*
 * Decides whether each host-related button appears and what a press of it asks of the host.
 * ShownOn is the rule table, turning a kind, a channel and a reward flag into yes or no, and
 * ShouldShow feeds it with answers from the scene's Constant. Start subscribes the press and
 * applies that verdict once, so a later change of channel leaves the button as it is. Presses go
 * through OnPress to the same bridge.
 */
#include "host/ButtonMgr.h"

#include <filesystem>
#include <string>

#include "game/LocalizationManager.h"
#include "host/Constant.h"
#include "platform/assets/AssetsFolder.h"
#include "platform/assets/FieldTable.h"
#include "platform/assets/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace hg {
namespace {

using BTN = ButtonMgr::BTN;

bool IsOneOf(std::string_view channel, std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) {
        if (channel == name) return true;
    }
    return false;
}

}  // namespace

std::string_view EnumName(ButtonMgr::BTN kind) {
    switch (kind) {
        case BTN::REWARD:
            return "REWARD";
        case BTN::MOREGAME:
            return "MOREGAME";
        case BTN::YINSI:
            return "YINSI";
        case BTN::KEFU:
            return "KEFU";
        case BTN::EXIT:
            return "EXIT";
        case BTN::AGE:
            return "AGE";
        case BTN::LANG:
            return "LANG";
        case BTN::INSTALL:
            return "INSTALL";
        case BTN::NATIVEICON:
            return "NATIVEICON";
    }
    // The enum has a fixed int32_t base, so it can hold a number without a name, such as 1; that
    // falls through the switch to here.
    return "?";
}

void ButtonMgr::Describe(FieldTable<ButtonMgr>& fields) {
    fields.Add("name", &ButtonMgr::name);
}

// Works from its arguments alone, with no bridge or scene. For channel "none" and no reward, only
// EXIT and AGE answer true: "none" is on the YINSI exclusion list and missing from the KEFU list,
// while MOREGAME and LANG each want one particular channel.
bool ButtonMgr::ShownOn(BTN kind, std::string_view channel, bool reward) {
    switch (kind) {
        case BTN::REWARD:
            return reward;
        case BTN::MOREGAME:
            return channel == "oppo";
        case BTN::YINSI:
            return !IsOneOf(channel, {"none", "overseas"});
        case BTN::KEFU:
            return IsOneOf(channel, {"oppo", "vivo", "hwedu"});
        case BTN::EXIT:
            return true;
        case BTN::AGE:
            return channel != "overseas";
        case BTN::LANG:
            return channel == "hw";
        case BTN::INSTALL:
        case BTN::NATIVEICON:
            return false;
    }
    return false;
}

void ButtonMgr::Awake() {
    btn = GetComponent<Button>();
}

void ButtonMgr::Start() {
    // Subscribing before the early return below means a button hidden here still answers presses
    // if something activates its object later.
    if (Button* button = btn.Get()) button->onClick.Subscribe([this] { OnPress(); });
    const bool show = ShouldShow();
    gameObject().SetActive(false);
    if (!show) return;
    gameObject().SetActive(true);
    if (name == BTN::AGE) ShowAgePicture();
}

// Only the rows that depend on the host ask it: the channel afresh for each condition, the
// reward flag for the reward button.
bool ButtonMgr::ShouldShow() const {
    Constant* bridge = Constant::instance();
    if (!bridge) {
        Log::Error("ButtonMgr " + std::string(EnumName(name)) + " finds no Constant in the scene");
        return ShownOn(name, "none", false);
    }
    switch (name) {
        case BTN::REWARD:
            return ShownOn(name, "", bridge->getReward());
        case BTN::EXIT:
            // The EXIT row ignores the channel, so an empty one will do; what decides is whether
            // the application can quit.
            return Application::canQuit && ShownOn(name, "", false);
        case BTN::INSTALL:
        case BTN::NATIVEICON:
            return ShownOn(name, "", false);
        default:
            return ShownOn(name, bridge->getChannel(), false);
    }
}

// The age is a number from the host, so the path it makes stays a plain asset path.
void ButtonMgr::ShowAgePicture() const {
    Constant* bridge = Constant::instance();
    Image* image = GetComponent<Image>();
    if (!bridge || !image) return;
    const std::string path = std::string(kAgePictures) + std::to_string(bridge->getAge());
    // Age 8 gives "My/Textrues/8", looked up on disk with ".png" added but loaded without it. When
    // there is no such file, the image keeps the picture it already has.
    if (!std::filesystem::exists(Assets::Root() / (path + ".png"))) return;
    if (auto picture = Resources::Load<Sprite>(path)) image->sprite = std::move(picture);
}

void ButtonMgr::OnPress() const {
    Constant* bridge = Constant::instance();
    if (!bridge) return;
    switch (name) {
        case BTN::MOREGAME:
            bridge->moreGame();
            break;
        case BTN::YINSI:
            bridge->clickYS();
            break;
        case BTN::KEFU:
            bridge->clickKF();
            break;
        case BTN::EXIT:
            bridge->exit();
            break;
        // REWARD, AGE and LANG have no host call here; clickReward and changeLang act only where a
        // scene binds them.
        default:
            break;
    }
}

void ButtonMgr::clickReward() {
    if (Constant* bridge = Constant::instance()) {
        bridge->openVideo([] { Log::Info("激励回调成功"); });
    }
}

void ButtonMgr::changeLang() {
    PreferenceStore& store = PreferenceStore::Instance();
    // From an absent setting, the first press stores "zh" and the second "en"; after that the two
    // alternate.
    const std::string next =
        store.GetString(LocalizationManager::kLangKey) == LocalizationManager::chinese
            ? LocalizationManager::english
            : LocalizationManager::chinese;
    store.SetString(LocalizationManager::kLangKey, next);
    LocalizationManager::GetInstance().setLang(next);
}

}  // namespace hg
