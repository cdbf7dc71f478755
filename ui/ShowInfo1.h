#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace hg {

template <class T>
class FieldTable;
class Text;

// A live count on its own text widget, chosen by `typename`: "金币" the coins, "体力" the
// hearts, "冻结" / "锤子" / "飞碟" the uses of that booster ("当前持有:{0}"). Any other name
// leaves the text alone.
class ShowInfo1 final : public Component {
  public:
    Ref<Text> t;
    // `typename` in the scene; the word is taken in C++.
    std::string typeName;

    static void Describe(FieldTable<ShowInfo1>& fields);

  protected:
    void Start() override;
    void Update() override;

  private:
    std::optional<int32_t> Count() const;
    bool IsBooster() const;

    // The text is written anew only when what it shows changes, so a steady frame builds no
    // string.
    std::optional<int32_t> shownCount_;
};

}  // namespace hg
