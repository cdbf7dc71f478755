/*
 * Turns a press of the scene's button into one call on the MyShop on the same object. Start hooks
 * the press up, and OnPress reads the operation and the index at each press, so a value changed
 * later takes effect from the next press on.
 */
#include "ui/MyShopButton.h"

#include "platform/assets/FieldTable.h"
#include "platform/ui/Button.h"
#include "ui/MyShop.h"
#include "ui/ScreenSupport.h"

namespace hg {

std::string_view EnumName(MyShopButton::Operation operation) {
    switch (operation) {
        case MyShopButton::Operation::Buy:
            return "Buy";
        case MyShopButton::Operation::AddMoney:
            return "AddMoney";
        case MyShopButton::Operation::AddHeart:
            return "AddHeart";
        case MyShopButton::Operation::Temp:
            return "Temp";
        case MyShopButton::Operation::BuyHint:
            return "BuyHint";
    }
    // Reached only by a value outside the enum, such as 5 cast to Operation.
    return "?";
}

void MyShopButton::Describe(FieldTable<MyShopButton>& fields) {
    fields.Add("operation", &MyShopButton::operation);
    fields.Add("index", &MyShopButton::index);
}

void MyShopButton::Start() {
    // Without a Button on this object the reference is empty and Bind subscribes nothing.
    Bind(Ref<Button>(GetComponent<Button>()), this, &MyShopButton::OnPress);
}

void MyShopButton::OnPress() {
    MyShop* shop = GetComponent<MyShop>();
    if (!shop) return;
    switch (operation) {
        case Operation::Buy:
            shop->OnBuyClick(index);
            break;
        case Operation::AddMoney:
            shop->OnAddMoneyClick();
            break;
        case Operation::AddHeart:
            shop->OnAddHeartClick();
            break;
        case Operation::Temp:
            shop->Temp();
            break;
        case Operation::BuyHint:
            shop->OnBuyHintClick();
            break;
    }
}

}  // namespace hg
