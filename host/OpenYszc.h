#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace hg {

template <class T>
class FieldTable;
class GameObject;

// A button that opens a document window.
class OpenYszc final : public Component {
  public:
    Ref<GameObject> yszc;

    static void Describe(FieldTable<OpenYszc>& fields);

  protected:
    void Start() override;
};

}  // namespace hg
