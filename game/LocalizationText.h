#pragma once

#include <string>

#include "platform/core/Component.h"

namespace hg {

template <class T>
class FieldTable;

// Keeps the text widget on its object showing its key's text in the current language: set when
// first enabled, then checked every frame, so a language switch reaches it on the next frame.
// A missing key shows an empty text.
class LocalizationText final : public Component {
  public:
    std::string key = " ";

    static void Describe(FieldTable<LocalizationText>& fields);

  protected:
    void Start() override;
    void Update() override;

  private:
    void Apply() const;
};

}  // namespace hg
