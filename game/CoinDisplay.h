#pragma once

#include <cstdint>

namespace hg {

// A widget that shows the coin balance, as the wallet sees it: the wallet refreshes every
// display that has registered with it whenever the balance changes.
class CoinDisplay {
  public:
    virtual ~CoinDisplay() = default;
    virtual void UpdateCoinText(int32_t currentCoins) = 0;
};

}  // namespace hg
