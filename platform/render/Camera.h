#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace hg {

// An orthographic camera. orthographicSize is half the height of the view in world units;
// the width follows from the screen's aspect.
class Camera final : public Component {
  public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    float orthographicSize = 5;
    Color backgroundColor{0.1f, 0.1f, 0.15f, 1};

    // The first enabled camera tagged "MainCamera", or nullptr.
    static Camera* main();

    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    float HalfWidth() const;
};

}  // namespace hg
