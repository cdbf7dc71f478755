#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace hg {

template <class T>
class FieldTable;
class Camera;
class RectTransform;

// Sizes its rectangle after the main camera's view, every frame: 1.2 by 2 times the camera's
// orthographic size.
class ChangeSize final : public Component {
  public:
    Ref<Camera> cam;
    Ref<RectTransform> rt;

    static void Describe(FieldTable<ChangeSize>& fields);

  protected:
    void Start() override;
    void Update() override;
};

}  // namespace hg
