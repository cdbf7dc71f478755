#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/assets/ObjectTree.h"
#include "platform/assets/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace hg {

// A designer-made object (children, components, designer-set fields) from which copies are
// created. Loaded through Resources from a ".json" object tree: Resources::Load<Template>(
// "templates/blocks/I2_None"). A loaded template is known to be good: every field read, every
// component type known, every reference inside it pointing at an object it has.
class Template final {
  public:
    const std::string& Path() const { return path_; }
    // The name its root object is created with.
    const std::string& Name() const { return plan_.objects.front().name; }
    const detail::ObjectPlan& Plan() const { return plan_; }

    static std::shared_ptr<Template> Load(const nlohmann::json& json, const AssetContext& asset);

  private:
    std::string path_;
    detail::ObjectPlan plan_;
};

// Creates a copy of the template at a world position and rotation, as a child of `parent`
// (which may be null). Only the rotation about z is used; x and y are accepted because
// catalogues store Euler angles. The root keeps the template's local scale. References inside
// the template resolve within this copy. Awake and OnEnable of the copy's components have run
// when this returns (unless it is called inside an open build, which then runs them).
GameObject* Instantiate(const Template& source, Vector3 position, Vector3 eulerDegrees,
                        Transform* parent);
// Creates a copy with the template root's own pose, taken as local to `parent`.
GameObject* Instantiate(const Template& source, Transform* parent = nullptr);

// The same for a template held by a field or a catalogue: an empty one logs and returns none.
GameObject* Instantiate(const std::shared_ptr<const Template>& source, Vector3 position,
                        Vector3 eulerDegrees, Transform* parent);
GameObject* Instantiate(const std::shared_ptr<const Template>& source, Transform* parent = nullptr);

}  // namespace hg
