#pragma once

#include <cstdint>

#include "game/CoinDisplay.h"
#include "platform/core/Object.h"
#include "ui/UIPanel.h"

namespace hg {

template <class T>
class FieldTable;
class Text;

// The coin counter shown over other screens; it follows the balance from its first showing.
class UICoinDisplay final : public UIPanel, public CoinDisplay {
  public:
    Ref<Text> coinText;

    static void Describe(FieldTable<UICoinDisplay>& fields);

    void Show() override;
    void UpdateCoinText(int32_t amount) override;

  protected:
    void Start() override;
};

}  // namespace hg
