#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/Component.h"

namespace hg {

template <class T>
class FieldTable;

// The scene's binding of one shop button to one MyShop operation: a press of the button on
// this object runs `operation` (with `index` for a purchase) on the MyShop of this object.
class MyShopButton final : public Component {
  public:
    enum class Operation : int32_t { Buy = 0, AddMoney = 1, AddHeart = 2, Temp = 3, BuyHint = 4 };

    Operation operation = Operation::Buy;
    int32_t index = 1;

    static void Describe(FieldTable<MyShopButton>& fields);

  protected:
    void Start() override;

  private:
    void OnPress();
};

std::string_view EnumName(MyShopButton::Operation operation);

}  // namespace hg
