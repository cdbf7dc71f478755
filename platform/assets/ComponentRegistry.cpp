/*
 * Keeps one process-wide table of component types and uses it to read and write the fields of live
 * components. Register, in the header, builds a descriptor and hands it to Add, which files it
 * under both its name and its type for the two Find lookups. A descriptor then turns JSON into a
 * change on a component, resolving references against the running scene through the Engine. Get
 * fills in the platform types before a caller can add its own.
 */
#include "platform/assets/ComponentRegistry.h"

#include <algorithm>

#include "platform/assets/PlatformTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hg {
namespace {

// Resolves "@Name" to the first live object of that name, for tools that set fields on a
// running scene.
class SceneByName final : public RefScope {
  public:
    GameObject* Resolve(std::string_view name) const override {
        return Engine::Get().FindObject(name);
    }
};

bool HasAcceptedComponent(const GameObject& object, bool (*accepts)(const Component&)) {
    return std::any_of(object.components().begin(), object.components().end(),
                       [&](const auto& c) { return accepts(*c); });
}

}  // namespace

ComponentRegistry& ComponentRegistry::Get() {
    // Never destroyed: descriptors are looked up until the very end of the program, by static
    // objects whose destruction order is not ours to choose.
    static auto* registry = new ComponentRegistry();
    // The flag is set before the call, so a Get() made while the platform types are being
    // registered returns the registry instead of starting the registration again.
    if (!registry->platformTypesRegistered_) {
        registry->platformTypesRegistered_ = true;
        RegisterPlatformComponents(*registry);
    }
    return *registry;
}

const ComponentDescriptor* ComponentRegistry::Add(std::unique_ptr<ComponentDescriptor> descriptor) {
    if (auto taken = byName_.find(descriptor->Name()); taken != byName_.end()) {
        Log::Error("Component name \"" + descriptor->Name() + "\" is already registered for " +
                   Resources::TypeName(taken->second->Type()));
        return nullptr;
    }
    // Both checks come before the first insertion, so a refused descriptor leaves all three
    // containers unchanged and is freed on return.
    if (auto taken = byType_.find(descriptor->Type()); taken != byType_.end()) {
        Log::Error("Component type " + Resources::TypeName(descriptor->Type()) +
                   " is already registered as \"" + taken->second->Name() + "\"");
        return nullptr;
    }
    // The maps hold plain pointers into descriptors_. They stay valid when the vector grows,
    // because only the owning unique_ptrs move, not the descriptors.
    const ComponentDescriptor* added = descriptor.get();
    byName_[added->Name()] = added;
    byType_.emplace(added->Type(), added);
    descriptors_.push_back(std::move(descriptor));
    return added;
}

const ComponentDescriptor* ComponentRegistry::Find(std::string_view name) const {
    const auto found = byName_.find(std::string(name));
    return found == byName_.end() ? nullptr : found->second;
}

const ComponentDescriptor* ComponentRegistry::Find(std::type_index type) const {
    const auto found = byType_.find(type);
    return found == byType_.end() ? nullptr : found->second;
}

std::string_view ComponentRegistry::NameOf(const Component& component) const {
    // typeid gives the dynamic type, so an unregistered class derived from a registered one yields
    // an empty name, not its base's.
    const ComponentDescriptor* descriptor = Find(typeid(component));
    return descriptor ? std::string_view(descriptor->Name()) : std::string_view();
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& d : descriptors_) names.push_back(d->Name());
    return names;
}

std::vector<std::string> ComponentDescriptor::FieldNames() const {
    std::vector<std::string> names;
    for (const FieldInfo& f : fields_) names.push_back(f.name);
    return names;
}

int ComponentDescriptor::FieldIndex(std::string_view field) const {
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].name == field) return static_cast<int>(i);
    }
    return -1;
}

// Parsing and the reference checks finish before the component is touched, so every problem
// returned here leaves it as it was. For a field "speed" of a type registered as "Mover", parse
// errors are reported under "Mover.speed".
std::optional<std::string> ComponentDescriptor::SetField(Component& component,
                                                         std::string_view field,
                                                         const nlohmann::json& value) const {
    if (!IsInstance(component)) return "the component is not a " + name_;
    const int index = FieldIndex(field);
    if (index < 0) return detail::UnknownFieldMessage(name_, field, fields_);
    ParseContext context(name_ + "." + std::string(field));
    auto prepared = fields_[static_cast<size_t>(index)].Parse(value, context);
    if (!prepared) return context.ErrorMessage();
    for (const ReferenceRequest& reference : context.References()) {
        const GameObject* target = Engine::Get().FindObject(reference.id);
        if (!target) return "no object named \"" + reference.id + "\" in the scene";
        // A null accepts means the field refers to a GameObject itself, so the object's existence
        // is enough.
        if (reference.accepts && !HasAcceptedComponent(*target, reference.accepts)) {
            return "object \"" + reference.id + "\" has no " + TypeDisplayName(reference.type);
        }
    }
    (*prepared)(Target(component), SceneByName{});
    return std::nullopt;
}

std::optional<Object*> ComponentDescriptor::ReadObjectField(const Component& component,
                                                            std::string_view field) const {
    const int index = FieldIndex(field);
    // IsInstance must pass before Target is called, since Target casts without checking.
    if (index < 0 || !IsInstance(component)) return std::nullopt;
    const FieldInfo& info = fields_[static_cast<size_t>(index)];
    if (!info.HoldsReference()) return std::nullopt;
    return info.ReadObject(Target(component));
}

}  // namespace hg
