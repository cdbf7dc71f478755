/*
 * Each frame Update asks Count for the number that typeName selects and compares it with the last
 * one written. An empty result, from an unknown name or an absent game or heart manager, leaves
 * the text as it stands.
 */
#include "ui/ShowInfo1.h"

#include <string_view>

#include "game/GameManager.h"
#include "game/HeartManager.h"
#include "game/LocalizationText.h"
#include "game/PropManager.h"
#include "platform/assets/FieldTable.h"
#include "platform/ui/Text.h"

namespace hg {
namespace {

// The match is exact: a name with an extra space is no booster.
std::optional<PropType> BoosterNamed(std::string_view name) {
    if (name == "冻结") return PropType::Freezing;
    if (name == "锤子") return PropType::Hammer;
    if (name == "飞碟") return PropType::Magic;
    if (name == "提示") return PropType::Hint;
    return std::nullopt;
}

}  // namespace

void ShowInfo1::Describe(FieldTable<ShowInfo1>& fields) {
    fields.Add("typename", &ShowInfo1::typeName);
}

void ShowInfo1::Start() {
    t = GetComponent<Text>();
}

bool ShowInfo1::IsBooster() const {
    return BoosterNamed(typeName).has_value();
}

std::optional<int32_t> ShowInfo1::Count() const {
    if (typeName == "金币") {
        const GameManager* game = GameManager::Instance();
        return game ? std::optional<int32_t>(game->CurrentCoins) : std::nullopt;
    }
    if (typeName == "体力") {
        const HeartManager* hearts = HeartManager::Instance();
        return hearts ? std::optional<int32_t>(hearts->GetHeart()) : std::nullopt;
    }
    const std::optional<PropType> booster = BoosterNamed(typeName);
    if (!booster) return std::nullopt;
    const PropManager* props = PropManager::Instance();
    // Without a PropManager a booster counts as 0 and is shown so, unlike coins and hearts, which
    // give no count without their manager.
    return props ? props->GetPropUses(*booster) : 0;
}

void ShowInfo1::Update() {
    Text* widget = t.Get();
    const std::optional<int32_t> count = Count();
    if (!widget || !count) return;
    // An empty shownCount_ differs from every number, so a first count of 0 is still written.
    if (count == shownCount_) return;
    shownCount_ = count;
    // A booster's line follows the language by itself from then on.
    if (IsBooster()) {
        LocalizationText::Show(*widget, "booster_owned", std::to_string(*count));
    } else {
        widget->text = std::to_string(*count);
    }
}

}  // namespace hg
