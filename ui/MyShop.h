#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/Component.h"

namespace hg {

template <class T>
class FieldTable;

// The shop's offers, bound to its buttons in the scene (MyShopButton): a booster or a heart for
// 1000 coins, 2000 coins or a heart for a rewarded video.
class MyShop final : public Component {
  public:
    static constexpr int32_t kPrice = 1000;
    static constexpr int32_t kVideoCoins = 2000;

    static void Describe(FieldTable<MyShop>& fields);

    // 1 Freezing, 2 Hammer, 3 Magic, 4 a heart (refunded when hearts are full); other indices
    // do nothing.
    void OnBuyClick(int32_t index);
    // A Hint for 1000 coins: an offer of its own, so the indices above keep their meaning.
    void OnBuyHintClick();
    // Can be taken again after its video has paid.
    void OnAddMoneyClick();
    // Only below a full stock of hearts.
    void OnAddHeartClick();
    // One of everything: a coin, a second of infinite hearts, a use of each booster.
    void Temp();

  private:
    std::function<bool()> WhileItsScreenShows();
};

}  // namespace hg
