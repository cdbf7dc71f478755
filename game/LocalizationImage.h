#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"

namespace hg {

template <class T>
class FieldTable;
struct Sprite;

// Shows the picture of the current language on the image of its object. `key` is the language
// last applied; each frame a different language applies its picture again. A language other
// than "zh" and "en" leaves the picture as it is.
class LocalizationImage final : public Component {
  public:
    std::string key;
    std::shared_ptr<const Sprite> zh;
    std::shared_ptr<const Sprite> en;

    static void Describe(FieldTable<LocalizationImage>& fields);

  protected:
    void Start() override;
    void Update() override;

  private:
    void Apply();
};

}  // namespace hg
