/*
 * Holds the number of uses left for four boosters and keeps it in step with the preference store.
 * Awake claims the single instance, fills the map and loads the stored numbers. UseProp and
 * AddPropUses then follow one order: change the map, save, announce. Listeners such as the booster
 * buttons therefore read the new number when they are told.
 */
#include "game/PropManager.h"

#include "game/GameManager.h"
#include "game/GameScreens.h"
#include "game/PropButton.h"
#include "platform/assets/FieldTable.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SingleInstance.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Sprite.h"

namespace hg {
namespace {

// The stored stocks are found again by this exact text, so a change to how the type is formatted
// would make players start over with the default.
std::string StockKey(PropType type) {
    return Format("Prop_{0}", type);
}

}  // namespace

void PropManager::Describe(FieldTable<PropManager>& fields) {
    fields.Add("freezingBoosterIcon", &PropManager::freezingBoosterIcon);
    fields.Add("hammerBoosterIcon", &PropManager::hammerBoosterIcon);
    fields.Add("magicBoosterIcon", &PropManager::magicBoosterIcon);
    fields.Add("hintBoosterIcon", &PropManager::hintBoosterIcon);
    fields.Add("propBtn", &PropManager::propBtn);
}

void PropManager::Awake() {
    // An instance that fails the claim keeps an empty map: its lookups give 0 or null, and UseProp
    // and AddPropUses do nothing.
    if (!ClaimSingleInstance(instance_, this)) return;
    InitializeProps();
}

void PropManager::OnDestroy() {
    ReleaseSingleInstance(instance_, this);
}

void PropManager::InitializeProps() {
    // The icons are copied here, so the icon fields must be set before Awake runs; later changes
    // to them do not reach the entries.
    props[PropType::Freezing] = PropData{PropType::Freezing, "Freezing", freezingBoosterIcon};
    props[PropType::Hammer] = PropData{PropType::Hammer, "Hammer", hammerBoosterIcon};
    props[PropType::Magic] = PropData{PropType::Magic, "Magic", magicBoosterIcon};
    props[PropType::Hint] = PropData{PropType::Hint, "Hint", hintBoosterIcon};
    // Must come last, because loading walks the entries made above and would find none in an empty
    // map.
    LoadPropUses();
}

void PropManager::LoadPropUses() {
    for (auto& [type, data] : props) {
        // A booster with no stored number starts with 3 uses.
        data.remainingUses = PreferenceStore::Instance().GetInt(StockKey(type), 3);
    }
}

void PropManager::SavePropUses() {
    PreferenceStore& store = PreferenceStore::Instance();
    // Writes every booster's number, not just the changed one, then saves the store once.
    for (const auto& [type, data] : props) store.SetInt(StockKey(type), data.remainingUses);
    store.Save();
}

bool PropManager::UseProp(PropType type) {
    auto it = props.find(type);
    // An unknown booster and an empty stock both give false, with nothing saved or announced.
    if (it == props.end() || it->second.remainingUses <= 0) return false;
    --it->second.remainingUses;
    SavePropUses();
    OnPropUsesChanged.Invoke(type, it->second.remainingUses);
    return true;
}

void PropManager::AddPropUses(PropType type, int32_t amount) {
    auto it = props.find(type);
    if (it == props.end()) return;
    // Saturate rather than overflow: a wrapped stock would be undefined and absurd.
    const int64_t sum = static_cast<int64_t>(it->second.remainingUses) + amount;
    // The sum is made in 64 bits, so 2147483647 plus 1 gives 2147483648 and is cut back to
    // 2147483647. A negative amount takes uses away and may bring the stock below 0, which UseProp
    // treats as empty.
    it->second.remainingUses = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    SavePropUses();
    OnPropUsesChanged.Invoke(type, it->second.remainingUses);
}

int32_t PropManager::GetPropUses(PropType type) const {
    auto it = props.find(type);
    return it == props.end() ? 0 : it->second.remainingUses;
}

// The pointer leads into the map, so its holder sees later stock changes without asking again.
const PropData* PropManager::GetPropData(PropType type) const {
    auto it = props.find(type);
    return it == props.end() ? nullptr : &it->second;
}

void PropManager::Freezing() {
    // The use is taken first, so the freeze cannot start on an empty stock.
    if (!UseProp(PropType::Freezing)) return;
    const GameManager* game = GameManager::Instance();
    if (GameScreens* screens = game ? game->Screens() : nullptr) screens->OnFreezing();
    Log::Info("Freezing used");
}

void PropManager::RefreshPropBtn() {
    for (const Ref<PropButton>& button : propBtn) {
        if (button) button->RefreshPropBtn();
    }
}

}  // namespace hg
