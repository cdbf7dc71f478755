#pragma once

namespace hg {

// The notice that coins are short, raised wherever a purchase finds too few.
class ShowNotEnough final {
  public:
    static constexpr const char* kTemplate = "templates/MoneyNotEnough";

    // A new notice at the top level of the scene each time: several live and animate at once,
    // and each removes itself.
    static void ShowMoneyNoyEnoughUI();
};

}  // namespace hg
