#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace hg {

// Physics layers by name. Layers are the numbers 0..31 on a GameObject; a layer mask has bit n
// set for layer n. The engine names layers 0, 1, 2, 4 and 5; the game's own names come from
// its physics settings (LoadPhysicsSettings).
class LayerMask final {
  public:
    static constexpr int kLayerCount = 32;

    // The mask of the named layers. An unknown name adds nothing and is logged as an error,
    // since it is always a typo or a settings file that was not loaded.
    template <typename... Names>
    static int GetMask(const Names&... names) {
        return MaskOfNames({std::string_view(names)...});
    }
    static int MaskOfNames(std::initializer_list<std::string_view> names);

    // -1 for a name no layer carries.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed layer or a number outside 0..31.
    static std::string LayerToName(int layer);
};

}  // namespace hg
