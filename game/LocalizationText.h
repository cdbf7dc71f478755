#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace hg {

template <class T>
class FieldTable;
class Text;

// Keeps the text widget on its object showing its key's text in the current language: set when
// first enabled and again whenever it comes back (a label shown after a switch is right from its
// first frame), then checked every frame, so a language switch reaches it on the next frame.
// A missing key shows an empty text. A text that a screen fills in (a level number, a count)
// carries the value in `arg`, which takes the place of every "{0}" of the key's text.
class LocalizationText final : public Component {
  public:
    std::string key = " ";
    std::string arg;

    static void Describe(FieldTable<LocalizationText>& fields);

    // Shows `key` filled with `arg` on `label` from now on, whatever language comes; the label
    // gains the component when it has none.
    static void Show(Text& label, std::string_view key, std::string_view arg = {});

    // Brings the widget in step now; the frame check does nothing more while nothing changes,
    // and allocates nothing then.
    void Refresh() const;

  protected:
    void Start() override;
    void OnEnable() override;
    void Update() override;

  private:
    // The key's text in the current language, looked up again only when the key or the table's
    // revision changed since the last lookup: a frame's check then hashes nothing.
    const std::string* Lookup() const;

    mutable const std::string* found_ = nullptr;
    mutable std::string foundKey_;
    mutable uint64_t foundRevision_ = 0;  // none yet: revisions start at 1
};

}  // namespace hg
