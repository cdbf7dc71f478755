#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/FieldTable.h"
#include "platform/assets/ParseContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Loaded.h"
#include "platform/core/Math.h"

namespace hg::detail {

// A checked object tree, ready to be built: templates and scenes are read into this first, and
// objects are only created from a plan known to be good, so a bad file never leaves half a
// scene behind. Template instances inside a tree are copied in whole (a plan never refers to
// another asset's plan).

// The most objects one scene or template may build, its template instances counted whole. The
// game's largest scene has a few dozen; the limit only stops a file that multiplies templates.
inline constexpr size_t kMaxPlanObjects = 10000;

struct FieldSpec {
    PreparedField apply;
    int scope = 0;  // the id scope its references resolve in
};

struct ComponentSpec {
    const ComponentDescriptor* type = nullptr;
    bool enabled = true;
    std::vector<FieldSpec> fields;  // the file's own in declaration order, then overrides
};

struct ObjectSpec {
    std::string name = "GameObject";
    std::string tag = "Untagged";
    int layer = GameObject::kDefaultLayer;
    bool active = true;
    Vector3 position{};
    float rotation = 0;
    Vector3 scale{1, 1, 1};
    int parent = -1;  // index of the parent in the plan; -1 for a root
    std::vector<ComponentSpec> components;
};

// The ids of one file, or of one template instance: id -> index of the object in the plan.
struct IdScope {
    std::unordered_map<std::string, int> ids;
};

struct ObjectPlan {
    std::vector<ObjectSpec> objects;  // creation order: every parent before its children
    std::vector<IdScope> scopes;      // scope 0 is the file's own
};

// A template file: one object tree; its root is objects[0]. The root is named after the file
// when the tree gives no name. The error is "POINTER: PROBLEM" for the first problem (just the
// problem when it lies at the top of the file); the caller names the file.
Loaded<ObjectPlan> ParseTemplateFile(const nlohmann::json& json, const std::string& defaultName);
// A scene file: { "objects": [ tree, ... ] }. The error as for a template.
Loaded<ObjectPlan> ParseSceneFile(const nlohmann::json& json);

// Where the roots of a plan go. A world pose, when given, places the first root in world
// space under the parent; otherwise each root keeps its local pose.
struct RootPlacement {
    Transform* parent = nullptr;
    std::optional<Vector3> worldPosition;
    std::optional<float> worldRotation;
};

// Creates every object of the plan in one build, so Awake and OnEnable run, in creation order,
// after every field is set and every reference resolved. Returns the objects in plan order.
// Kept in the object memory: a board instantiates a template for every one of its thousands
// of pieces, and this list goes as soon as the piece is built.
using BuiltObjects = std::vector<GameObject*, object_memory::Allocator<GameObject*>>;
BuiltObjects BuildPlan(const ObjectPlan& plan, const RootPlacement& placement);

}  // namespace hg::detail
