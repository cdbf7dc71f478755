/*
 * Turns the JSON of templates and scenes into a flat ObjectPlan and later builds game objects from
 * such a plan. Parsing recurses through ParseNode, which appends each object ahead of its
 * children; a node that names a template gets a copy of that template's plan, which it then
 * adjusts. References are queued while the tree is read and checked once it is complete, because
 * an id may be defined after its first use. Indices into the plan stand for objects throughout, as
 * its vectors grow during parsing. BuildPlan relies on the parent-first order and applies fields
 * last, when every object they may point at exists.
 */
#include "platform/assets/ObjectTree.h"

#include <algorithm>
#include <span>

#include "platform/assets/LayerNames.h"
#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/json/JsonText.h"

namespace hg::detail {
namespace {

// ReadProperties passes over keys it has no branch for, so a key added here without code to read
// it would be accepted and silently ignored.
constexpr std::string_view kObjectKeys[] = {"name",       "id",       "tag",      "layer",
                                            "active",     "position", "rotation", "scale",
                                            "components", "children"};
constexpr std::string_view kInstanceKeys[] = {"template", "name",       "id",       "tag",
                                              "layer",    "active",     "position", "rotation",
                                              "scale",    "components", "children", "overrides"};
constexpr std::string_view kComponentKeys[] = {"type", "enabled", "fields"};
// Same keys as a component plus "target", since an override edits a component that is already
// planned instead of adding one.
constexpr std::string_view kOverrideKeys[] = {"target", "type", "enabled", "fields"};

std::string JoinKeys(std::span<const std::string_view> keys) {
    std::string joined;
    for (std::string_view key : keys) {
        if (!joined.empty()) joined += ", ";
        joined += key;
    }
    return joined;
}

// The components an object is built with, made once to test what a reference can point at.
bool ObjectOffers(const ObjectSpec& object, bool (*accepts)(const Component&)) {
    // Tested apart from the list below because ParseComponent refuses implicit types, so a
    // transform never appears among an object's planned components.
    const Transform transform;
    if (accepts(transform)) return true;
    for (const ComponentSpec& component : object.components) {
        // The accepts test needs a live component, so one is created for the question and
        // destroyed at the end of the iteration. Whether the planned component is enabled plays no
        // part.
        const auto probe = component.type->Create();
        if (probe && accepts(*probe)) return true;
    }
    return false;
}

// Reads one file's object trees into a plan.
class TreeParser final {
  public:
    // Keeps references to the context and the plan, so both must outlive the parser. The file kind
    // serves only the wording of errors.
    TreeParser(ParseContext& context, ObjectPlan& plan, std::string fileKind)
        : context_(context), plan_(plan), fileKind_(std::move(fileKind)) {}

    bool ParseNode(const nlohmann::json& node, int parent, int scope);
    bool CheckReferences();

  private:
    // A reference waiting for CheckReferences. The scope is stored with it because the same id may
    // name different objects in the file and in each template instance.
    struct PendingReference {
        ReferenceRequest request;
        int scope = 0;
    };

    bool ParsePlainNode(const nlohmann::json& node, int parent, int scope);
    bool ParseInstanceNode(const nlohmann::json& node, int parent, int scope);
    int CopyTemplate(const Template& source, int parent);
    bool ReadProperties(const nlohmann::json& node, int index, int scope);
    bool RegisterId(const nlohmann::json& value, int index, int scope);
    bool ReadLayer(const nlohmann::json& value, int& layer);
    bool ParseComponents(const nlohmann::json& list, int index, int scope);
    bool ParseComponent(const nlohmann::json& entry, int index, int scope);
    bool ParseChildren(const nlohmann::json& list, int index, int scope);
    bool ParseOverrides(const nlohmann::json& list, int instanceRoot, int instanceScope, int scope);
    const ComponentDescriptor* ReadComponentType(const nlohmann::json& entry);
    bool ReadFields(const nlohmann::json& entry, const ComponentDescriptor& type, int scope,
                    std::vector<FieldSpec>& out);
    bool CheckKeys(const nlohmann::json& node, std::span<const std::string_view> allowed);
    bool RoomFor(size_t objects);

    ParseContext& context_;
    ObjectPlan& plan_;
    std::string fileKind_;
    // Holds only references written in the file being read; those inside a copied template are not
    // queued again.
    std::vector<PendingReference> pending_;
};

// Also establishes that the node is an object, which the callers depend on when they look up keys
// afterwards.
bool TreeParser::CheckKeys(const nlohmann::json& node, std::span<const std::string_view> allowed) {
    if (!node.is_object()) return context_.Fail("expected an object, got " + DescribeJson(node));
    for (const auto& [key, value] : node.items()) {
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            PathStep step(context_, key);
            return context_.Fail("unknown key \"" + Excerpt(key) + "\"; the keys here are " +
                                 JoinKeys(allowed));
        }
    }
    return true;
}

// Checked before objects are added, so templates that each hold two copies of the one before
// are refused at the limit instead of building millions of objects.
bool TreeParser::RoomFor(size_t objects) {
    // A plan of 9,990 objects takes a template of 10 and reaches exactly 10,000; a template of 11
    // is refused. The limit also keeps every index well within int.
    if (plan_.objects.size() + objects <= kMaxPlanObjects) return true;
    return context_.Fail("the " + fileKind_ + " would hold more than " +
                         std::to_string(kMaxPlanObjects) +
                         " objects once its templates are copied in");
}

// A value that is not an object goes to ParsePlainNode as well, where CheckKeys reports it.
bool TreeParser::ParseNode(const nlohmann::json& node, int parent, int scope) {
    if (node.is_object() && node.contains("template")) {
        return ParseInstanceNode(node, parent, scope);
    }
    return ParsePlainNode(node, parent, scope);
}

bool TreeParser::ParsePlainNode(const nlohmann::json& node, int parent, int scope) {
    // Comes before CheckKeys, which would otherwise reject "overrides" as merely an unknown key
    // and not say why.
    if (node.is_object() && node.contains("overrides")) {
        PathStep step(context_, "overrides");
        return context_.Fail("overrides apply only to an instance of a template");
    }
    if (!CheckKeys(node, kObjectKeys)) return false;
    if (!RoomFor(1)) return false;
    // An index and not a reference: parsing the children appends to the same vector and may move
    // its elements.
    const int index = static_cast<int>(plan_.objects.size());
    // Added before its children are read, so a parent's index is always lower than theirs;
    // BuildPlan needs this to find the parent already created. On a later failure the half-filled
    // plan stays as it is, and ParseFile drops it.
    plan_.objects.emplace_back().parent = parent;
    if (!ReadProperties(node, index, scope)) return false;
    if (node.contains("components")) {
        PathStep step(context_, "components");
        if (!ParseComponents(node["components"], index, scope)) return false;
    }
    if (node.contains("children")) {
        PathStep step(context_, "children");
        if (!ParseChildren(node["children"], index, scope)) return false;
    }
    return true;
}

// Copies a template's checked plan in, under `parent`; returns the index of its root. The
// template's own references were checked when it was loaded and keep resolving within this
// copy: its scopes come along, moved to the copy's objects.
int TreeParser::CopyTemplate(const Template& source, int parent) {
    const ObjectPlan& inner = source.Plan();
    // Both offsets are taken before anything is appended. With 5 objects and 2 scopes already
    // planned, the template's object 1 becomes 6, a child whose parent was 0 now has parent 5, a
    // field of scope 0 moves to scope 2, and an id that mapped to 1 maps to 6.
    const int base = static_cast<int>(plan_.objects.size());
    const int scopeBase = static_cast<int>(plan_.scopes.size());
    for (const ObjectSpec& object : inner.objects) {
        ObjectSpec& copy = plan_.objects.emplace_back(object);
        // A template's plan has a single root at index 0, so only that object takes the given
        // parent, and base is the index of its copy.
        copy.parent = object.parent < 0 ? parent : object.parent + base;
        for (ComponentSpec& component : copy.components) {
            for (FieldSpec& field : component.fields) field.scope += scopeBase;
        }
    }
    // Scopes of templates nested in this one are copied too, in the same order, so adding
    // scopeBase is right for all of their fields.
    for (const IdScope& scope : inner.scopes) {
        IdScope& copy = plan_.scopes.emplace_back(scope);
        for (auto& [id, index] : copy.ids) index += base;
    }
    return base;
}

// The order of the steps matters: the copy comes first, the node's properties then replace the
// template's, its components are appended to the root's, and overrides run after that, so they can
// also reach a component this node has just added.
bool TreeParser::ParseInstanceNode(const nlohmann::json& node, int parent, int scope) {
    if (!CheckKeys(node, kInstanceKeys)) return false;
    std::shared_ptr<const Template> source;
    {
        PathStep step(context_, "template");
        const auto& path = node["template"];
        if (!path.is_string()) {
            return context_.Fail("expected the path of a template, got " + DescribeJson(path));
        }
        // A failure inside the other file is reported here as this node's problem, at the path of
        // its "template" key.
        Loaded<std::shared_ptr<const Template>> loaded =
            Resources::TryLoad<Template>(path.get_ref<const std::string&>());
        if (!loaded.Ok()) return context_.Fail(loaded.error);
        source = std::move(*loaded.data);
    }
    // Counts the template's whole plan, nested instances included, before any of it is copied.
    if (!RoomFor(source->Plan().objects.size())) return false;
    // Must be read before CopyTemplate: it is the index at which the template's own scope 0 will
    // land, and override targets are looked up there.
    const int instanceScope = static_cast<int>(plan_.scopes.size());
    const int root = CopyTemplate(*source, parent);
    // Uses the enclosing scope, so an "id" on the instance names its root for the surrounding
    // file, while ids from the template stay in the copy's scope. Two instances of one template
    // therefore don't clash.
    if (!ReadProperties(node, root, scope)) return false;
    if (node.contains("components")) {
        PathStep step(context_, "components");
        if (!ParseComponents(node["components"], root, scope)) return false;
    }
    if (node.contains("overrides")) {
        PathStep step(context_, "overrides");
        if (!ParseOverrides(node["overrides"], root, instanceScope, scope)) return false;
    }
    if (node.contains("children")) {
        PathStep step(context_, "children");
        if (!ParseChildren(node["children"], root, scope)) return false;
    }
    return true;
}

// The properties a node writes; those it leaves out keep their defaults (or, on a template
// instance, the template's values).
bool TreeParser::ReadProperties(const nlohmann::json& node, int index, int scope) {
    for (const auto& [key, value] : node.items()) {
        PathStep step(context_, key);
        // The reference holds for the whole iteration, since nothing called below adds objects to
        // the plan.
        ObjectSpec& object = plan_.objects[static_cast<size_t>(index)];
        bool ok = true;
        if (key == "name") {
            ok = ReadJsonValue(value, context_, object.name);
        } else if (key == "id") {
            ok = RegisterId(value, index, scope);
        } else if (key == "tag") {
            ok = ReadJsonValue(value, context_, object.tag);
        } else if (key == "layer") {
            ok = ReadLayer(value, object.layer);
        } else if (key == "active") {
            ok = ReadJsonValue(value, context_, object.active);
        } else if (key == "position") {
            ok = ReadJsonValue(value, context_, object.position);
        } else if (key == "rotation") {
            ok = ReadJsonValue(value, context_, object.rotation);
        } else if (key == "scale") {
            ok = ReadJsonValue(value, context_, object.scale);
        }
        if (!ok) return false;
    }
    return true;
}

bool TreeParser::RegisterId(const nlohmann::json& value, int index, int scope) {
    // Ruling out the empty string here is also what makes front() valid below.
    if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
        return context_.Fail("expected an id string, got " + DescribeJson(value));
    }
    // The whole id is the key, as references look it up whole; only messages shorten it.
    const std::string& id = value.get_ref<const std::string&>();
    if (id.front() == '@') {
        return context_.Fail("write the id without '@' (references are written \"" + Excerpt(id) +
                             "\")");
    }
    auto& ids = plan_.scopes[static_cast<size_t>(scope)].ids;
    // emplace never replaces an entry, so a duplicate leaves the first object registered and shows
    // up as false.
    if (!ids.emplace(id, index).second) {
        return context_.Fail("the id \"" + Excerpt(id) + "\" is used twice in this " + fileKind_);
    }
    return true;
}

// Accepts a name, looked up through the resolver, or an integer; the output is written only on
// success.
bool TreeParser::ReadLayer(const nlohmann::json& value, int& layer) {
    if (value.is_string()) {
        const auto resolved = ResolveLayerName(value.get_ref<const std::string&>());
        if (!resolved) return context_.Fail("unknown layer " + DescribeJson(value));
        layer = *resolved;
        return true;
    }
    int32_t number = 0;
    // Tested before the conversion so that 1.5 or true gets the message that names both accepted
    // forms.
    if (!value.is_number_integer()) {
        return context_.Fail("expected a layer number or name, got " + DescribeJson(value));
    }
    if (!ReadJsonValue(value, context_, number)) return false;
    // 0 and 31 pass; -1 and 32 are refused.
    if (number < 0 || number >= kLayerCount) {
        return context_.Fail("layer " + DescribeJson(value) + " is not between 0 and 31");
    }
    layer = number;
    return true;
}

bool TreeParser::ParseChildren(const nlohmann::json& list, int index, int scope) {
    if (!list.is_array()) return context_.Fail("expected an array, got " + DescribeJson(list));
    for (size_t i = 0; i < list.size(); ++i) {
        PathStep step(context_, i);
        if (!ParseNode(list[i], index, scope)) return false;
    }
    return true;
}

// Keeps the file's order in the plan, because BuildPlan matches planned and created components by
// position.
bool TreeParser::ParseComponents(const nlohmann::json& list, int index, int scope) {
    if (!list.is_array()) return context_.Fail("expected an array, got " + DescribeJson(list));
    for (size_t i = 0; i < list.size(); ++i) {
        PathStep step(context_, i);
        if (!ParseComponent(list[i], index, scope)) return false;
    }
    return true;
}

// Returns null once the problem has been recorded, so callers only need to return false. The entry
// must already be known to be an object; both callers run CheckKeys first.
const ComponentDescriptor* TreeParser::ReadComponentType(const nlohmann::json& entry) {
    PathStep step(context_, "type");
    if (!entry.contains("type")) {
        context_.Fail("a component needs its \"type\"");
        return nullptr;
    }
    std::string name;
    if (!ReadJsonValue(entry["type"], context_, name)) return nullptr;
    const ComponentDescriptor* type = ComponentRegistry::Get().Find(name);
    if (!type) {
        context_.Fail("unknown component type \"" + Excerpt(name) + "\"");
        return nullptr;
    }
    return type;
}

// Assembles the component in a local and adds it to the object only when every part has been read.
bool TreeParser::ParseComponent(const nlohmann::json& entry, int index, int scope) {
    if (!CheckKeys(entry, kComponentKeys)) return false;
    const ComponentDescriptor* type = ReadComponentType(entry);
    if (!type) return false;
    // With implicit types kept out of the plan, an override that names one finds no matching
    // component and fails too.
    if (type->IsImplicit()) {
        PathStep step(context_, "type");
        return context_.Fail(type->Name() +
                             " is part of every object; set \"position\", \"rotation\" and "
                             "\"scale\" on the object instead");
    }
    // BuildPlan calls Create on every planned type, so one that cannot be created has to be
    // stopped here.
    if (!type->CanCreate()) {
        PathStep step(context_, "type");
        return context_.Fail(type->Name() + " cannot be created on its own");
    }
    ComponentSpec component;
    component.type = type;
    if (entry.contains("enabled")) {
        PathStep step(context_, "enabled");
        if (!ReadJsonValue(entry["enabled"], context_, component.enabled)) return false;
    }
    if (!ReadFields(entry, *type, scope, component.fields)) return false;
    plan_.objects[static_cast<size_t>(index)].components.push_back(std::move(component));
    return true;
}

// Appends to the list without clearing it. When a template sets a field to 2 and an override to 5,
// both entries stay, and the override takes effect because BuildPlan applies it later. The scope
// is that of the file the values are written in, not that of the component they change.
bool TreeParser::ReadFields(const nlohmann::json& entry, const ComponentDescriptor& type, int scope,
                            std::vector<FieldSpec>& out) {
    if (!entry.contains("fields")) return true;
    PathStep step(context_, "fields");
    std::vector<std::pair<size_t, PreparedField>> prepared;
    if (!PrepareFields(entry["fields"], context_, type.Fields(), type.Name(), prepared)) {
        return false;
    }
    for (auto& [index, apply] : prepared) out.push_back(FieldSpec{std::move(apply), scope});
    // Collected after each set of fields, while the scope they belong to is still known; left in
    // the context, they would be queued with the next set under what may be another scope.
    for (ReferenceRequest& request : context_.TakeReferences()) {
        pending_.push_back(PendingReference{std::move(request), scope});
    }
    return true;
}

// Overrides set fields of components inside a template instance:
//   { "target": "@body", "type": "SpriteRenderer", "fields": { "sortingOrder": 5 } }
// The target names an object of the template (the instance's root when left out); the values,
// references included, are read in the enclosing file, which is what lets a scene wire an
// instance to its other objects.
bool TreeParser::ParseOverrides(const nlohmann::json& list, int instanceRoot, int instanceScope,
                                int scope) {
    if (!list.is_array()) return context_.Fail("expected an array, got " + DescribeJson(list));
    for (size_t i = 0; i < list.size(); ++i) {
        PathStep step(context_, i);
        const nlohmann::json& entry = list[i];
        if (!CheckKeys(entry, kOverrideKeys)) return false;
        // Indices again, so the target is looked up in the plan anew for each entry.
        int target = instanceRoot;
        if (entry.contains("target")) {
            PathStep targetStep(context_, "target");
            std::string id;
            if (!ReadReferenceId(entry["target"], context_, id)) return false;
            // Only ids written in the template file itself are found here. An object inside a
            // nested instance has its id in a separate scope and can't be targeted, though the
            // nested root can if the template gave it an id.
            const auto& ids = plan_.scopes[static_cast<size_t>(instanceScope)].ids;
            const auto found = ids.find(id);
            if (found == ids.end()) {
                return context_.Fail("the template has no object with id \"" + Excerpt(id) + "\"");
            }
            target = found->second;
        }
        const ComponentDescriptor* type = ReadComponentType(entry);
        if (!type) return false;
        auto& components = plan_.objects[static_cast<size_t>(target)].components;
        // Compares descriptors exactly and takes the first match, so with two components of one
        // type only the earlier can be overridden.
        const auto component = std::find_if(components.begin(), components.end(),
                                            [&](const ComponentSpec& c) { return c.type == type; });
        if (component == components.end()) {
            PathStep typeStep(context_, "type");
            return context_.Fail("object \"" +
                                 Excerpt(plan_.objects[static_cast<size_t>(target)].name) +
                                 "\" of the template has no " + type->Name());
        }
        if (entry.contains("enabled")) {
            PathStep enabledStep(context_, "enabled");
            // Replaces the planned value in place, unlike fields, which pile up and are applied in
            // turn.
            if (!ReadJsonValue(entry["enabled"], context_, component->enabled)) return false;
        }
        if (!ReadFields(entry, *type, scope, component->fields)) return false;
    }
    return true;
}

// Must run after the last tree has been read, when all ids are registered and every object has its
// full list of components. It stops at the first reference that fails, in reading order.
bool TreeParser::CheckReferences() {
    for (const PendingReference& pending : pending_) {
        const ReferenceRequest& request = pending.request;
        const auto& ids = plan_.scopes[static_cast<size_t>(pending.scope)].ids;
        const auto found = ids.find(request.id);
        if (found == ids.end()) {
            // Uses the path saved with the request, since the context has long moved on from that
            // place.
            return context_.FailAt(request.jsonPath, "no object with id \"" + Excerpt(request.id) +
                                                         "\" in this " + fileKind_);
        }
        const ObjectSpec& target = plan_.objects[static_cast<size_t>(found->second)];
        // Without an accepts function no component is asked for, and it is enough that the object
        // exists.
        if (request.accepts && !ObjectOffers(target, request.accepts)) {
            return context_.FailAt(request.jsonPath, "object \"" + Excerpt(target.name) + "\" (@" +
                                                         Excerpt(request.id) + ") has no " +
                                                         TypeDisplayName(request.type));
        }
    }
    return true;
}

// Resolves ids of one scope to the objects built from the plan.
class BuiltScope final : public RefScope {
  public:
    // Only borrows the scope and the object list, so it must not be kept beyond the call it is
    // made for.
    BuiltScope(const IdScope& scope, const BuiltObjects& objects)
        : scope_(scope), objects_(objects) {}
    GameObject* Resolve(std::string_view id) const override {
        // The map is keyed by std::string and its find takes no string_view, hence the temporary.
        const auto found = scope_.ids.find(std::string(id));
        return found == scope_.ids.end() ? nullptr : objects_[static_cast<size_t>(found->second)];
    }

  private:
    const IdScope& scope_;
    const BuiltObjects& objects_;
};

// These read a file's trees into the plan; false at the first problem, which the context keeps.
bool ReadTemplate(const nlohmann::json& json, ParseContext& context, const std::string& defaultName,
                  ObjectPlan& plan) {
    TreeParser parser(context, plan, "template");
    // Parent -1 makes the node a root, and scope 0 is the one ParseFile creates. References are
    // checked only if parsing succeeded.
    if (!parser.ParseNode(json, -1, 0) || !parser.CheckReferences()) return false;
    // An instance at the root is left alone, as it already carries the name copied from its
    // template. front() exists because a successful ParseNode has added at least one object.
    if (!json.contains("name") && !json.contains("template"))
        plan.objects.front().name = defaultName;
    return true;
}

// All trees share one parser and scope 0, so objects may refer to each other across trees and the
// object limit covers the whole scene. An empty array gives a valid, empty plan.
bool ReadScene(const nlohmann::json& json, ParseContext& context, ObjectPlan& plan) {
    if (!json.is_object()) return context.Fail("expected an object, got " + DescribeJson(json));
    for (const auto& [key, value] : json.items()) {
        if (key != "objects") {
            PathStep step(context, key);
            return context.Fail("unknown key \"" + Excerpt(key) +
                                "\"; a scene holds only \"objects\"");
        }
    }
    if (!json.contains("objects")) return context.Fail("a scene needs its \"objects\" array");
    PathStep step(context, "objects");
    const auto& objects = json["objects"];
    if (!objects.is_array()) return context.Fail("expected an array, got " + DescribeJson(objects));
    TreeParser parser(context, plan, "scene");
    for (size_t i = 0; i < objects.size(); ++i) {
        PathStep entry(context, i);
        if (!parser.ParseNode(objects[i], -1, 0)) return false;
    }
    return parser.CheckReferences();
}

// Runs one of the readers above over a fresh plan and answers it, or its first problem.
template <class Read>
Loaded<ObjectPlan> ParseFile(Read read) {
    ObjectPlan plan;
    // Has to exist before reading starts, as RegisterId indexes scope 0 directly.
    plan.scopes.emplace_back();
    ParseContext context("");
    if (!read(context, plan)) return Loaded<ObjectPlan>::Failure(context.Error());
    return {std::move(plan), {}};
}

}  // namespace

Loaded<ObjectPlan> ParseTemplateFile(const nlohmann::json& json, const std::string& defaultName) {
    return ParseFile([&](ParseContext& context, ObjectPlan& plan) {
        return ReadTemplate(json, context, defaultName, plan);
    });
}

Loaded<ObjectPlan> ParseSceneFile(const nlohmann::json& json) {
    return ParseFile(
        [&](ParseContext& context, ObjectPlan& plan) { return ReadScene(json, context, plan); });
}

// Works in three passes: create the objects with their components, switch off the inactive ones,
// then set the fields. Merging the last into the first would break references to objects later in
// the plan.
BuiltObjects BuildPlan(const ObjectPlan& plan, const RootPlacement& placement) {
    // Open for the whole function, which holds waking back until the fields are set; it has to
    // come before the first CreateObject.
    BuildScope build;
    Engine& engine = Engine::Get();
    BuiltObjects created;
    created.reserve(plan.objects.size());
    bool firstRoot = true;
    for (size_t i = 0; i < plan.objects.size(); ++i) {
        const ObjectSpec& planned = plan.objects[i];
        const bool isRoot = planned.parent < 0;
        // A parent precedes its children in the plan, so its entry in created is already filled.
        Transform* parent =
            isRoot ? placement.parent : &created[static_cast<size_t>(planned.parent)]->transform();
        GameObject* object = engine.CreateObject(planned.name, parent, planned.components.size());
        object->SetTag(planned.tag);
        object->SetLayer(planned.layer);
        Transform& transform = object->transform();
        transform.localPosition = planned.position;
        transform.localRotation = planned.rotation;
        transform.localScale = planned.scale;
        // Applied after the local pose, which it replaces. The two parts are independent: given
        // only a position, the planned rotation stays. Later roots are not affected.
        if (isRoot && firstRoot) {
            if (placement.worldPosition) transform.SetPosition(*placement.worldPosition);
            if (placement.worldRotation) transform.SetRotation(*placement.worldRotation);
            firstRoot = false;
        }
        for (const ComponentSpec& componentSpec : planned.components) {
            Component* component = object->AddComponent(componentSpec.type->Create());
            if (!componentSpec.enabled) component->SetEnabled(false);
        }
        created.push_back(object);
    }
    for (size_t i = 0; i < plan.objects.size(); ++i) {
        if (!plan.objects[i].active) created[i]->SetActive(false);
    }
    for (size_t i = 0; i < plan.objects.size(); ++i) {
        // Nothing has woken yet, so each object holds its transform and then its planned
        // components, in the plan's order.
        const auto& components = created[i]->components();
        for (size_t j = 0; j < plan.objects[i].components.size(); ++j) {
            const ComponentSpec& planned = plan.objects[i].components[j];
            // Planned component 0 sits in slot 1, behind the transform in slot 0. Target turns the
            // component into the pointer that the prepared fields write through.
            void* target = planned.type->Target(*components[1 + j]);
            for (const FieldSpec& field : planned.fields) {
                // Each field resolves ids in its own scope, so one component can mix values from
                // its template with overrides that refer to objects of the scene.
                field.apply(target,
                            BuiltScope(plan.scopes[static_cast<size_t>(field.scope)], created));
            }
        }
    }
    return created;
}

}  // namespace hg::detail
