#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/PropType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace hg {

template <class T>
class FieldTable;
class PropButton;
struct Sprite;

// One booster's stock.
struct PropData {
    PropType type = PropType::Freezing;
    std::string displayName;
    std::shared_ptr<const Sprite> icon;
    int32_t remainingUses = 3;
    int32_t coinPrice = 1000;
};

// Owns the booster stocks, keeps them in the preference store under "Prop_<name>" and
// announces every change.
class PropManager final : public Component {
  public:
    static PropManager* Instance() { return instance_.Get(); }

    std::shared_ptr<const Sprite> freezingBoosterIcon;
    std::shared_ptr<const Sprite> hammerBoosterIcon;
    std::shared_ptr<const Sprite> magicBoosterIcon;
    std::shared_ptr<const Sprite> hintBoosterIcon;
    std::vector<Ref<PropButton>> propBtn;
    std::map<PropType, PropData> props;
    Event<PropType, int32_t> OnPropUsesChanged;

    static void Describe(FieldTable<PropManager>& fields);

    bool UseProp(PropType type);
    void AddPropUses(PropType type, int32_t amount);
    int32_t GetPropUses(PropType type) const;
    const PropData* GetPropData(PropType type) const;
    // Takes one Freezing use and, when there was one, starts the freeze on the in-game screen.
    void Freezing();
    // Refreshes every booster button: its stock, then its lock.
    void RefreshPropBtn();

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void InitializeProps();
    void LoadPropUses();
    void SavePropUses();

    static inline Ref<PropManager> instance_;
};

}  // namespace hg
