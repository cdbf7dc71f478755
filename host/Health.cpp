/*
 * Opens the run with the advice screen and then loads NextScene. Start asks the bridge for the
 * channel, stores the matching language, and either leaves at once or fetches the rights holder
 * and shows the panel until the timed DownHealth. rightsHolder_ doubles as the switch for Update:
 * while it is unset no label is written, so it has to be filled before ShowAdvice.
 */
#include "host/Health.h"

#include "game/LocalizationManager.h"
#include "host/Constant.h"
#include "platform/assets/FieldTable.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Text.h"

namespace hg {

void Health::Describe(FieldTable<Health>& fields) {
    fields.Add("health", &Health::health);
    fields.Add("NextScene", &Health::NextScene);
}

void Health::Initialize() {
    if (Scenes::ActiveName() != kScene) Scenes::Load(kScene);
}

bool Health::SkipsAdvice(const std::string& channel) {
    return channel == "none" || channel == "overseas" || channel == "hwedu";
}

// The language is written before the advice shows, so a text table made for the advice starts
// in the channel's language, as every table made after this screen does.
void Health::Start() {
    Constant* bridge = Constant::instance();
    if (!bridge) {
        // Without the bridge there is nothing to ask; the run still goes on.
        Log::Error("The health scene has no Constant; the advice is skipped");
        DownHealth();
        return;
    }
    const std::string channel = bridge->getChannel();
    const bool overseas = bridge->getChannel() == "overseas";
    // Written at each start of this screen, replacing an earlier choice: "overseas" gives English,
    // every other channel, "none" included, gives Chinese.
    PreferenceStore::Instance().SetString(
        LocalizationManager::kLangKey,
        overseas ? LocalizationManager::english : LocalizationManager::chinese);
    if (SkipsAdvice(channel)) {
        if (GameObject* panel = health.Get()) panel->SetActive(false);
        DownHealth();
        return;
    }
    rightsHolder_ = bridge->getRuanZhu();
    ShowAdvice();
    Invoke("DownHealth", kAdviceSeconds, [this] { DownHealth(); });
}

Text* Health::AgencyText() const {
    const GameObject* panel = health.Get();
    if (!panel) return nullptr;
    for (Transform* child : panel->transform().children()) {
        // Only direct children are searched, and the first one named "Agency" settles the result.
        if (child->gameObject().name() == "Agency") return child->gameObject().GetComponent<Text>();
    }
    return nullptr;
}

void Health::ShowAdvice() {
    if (GameObject* panel = health.Get()) panel->SetActive(true);
    // Called directly so that the label is filled together with the panel's activation, without
    // waiting for the next frame.
    Update();
}

void Health::Update() {
    if (!rightsHolder_) return;
    Text* text = AgencyText();
    if (!text) return;
    const auto label = LocalizationManager::GetInstance().GetValue(kRightsHolderKey);
    std::string shown = label.value_or(kRightsHolderLabel) + *rightsHolder_;
    // Assigned only when it differs, so the repeated calls leave an up-to-date text alone.
    if (text->text != shown) text->text = std::move(shown);
}

void Health::DownHealth() const {
    Scenes::Load(NextScene);
}

}  // namespace hg
