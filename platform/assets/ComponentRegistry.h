#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/FieldTable.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace hg {

// What designer data and tools know about one component type: its name, how to make one, and
// its designer-set fields.
class ComponentDescriptor final {
  public:
    const std::string& Name() const { return name_; }
    std::type_index Type() const { return type_; }
    // Transform is part of every object and never created on its own.
    bool IsImplicit() const { return implicit_; }
    // A new component that belongs to no object yet; nullptr for an implicit type.
    std::unique_ptr<Component> Create() const { return create_ ? create_() : nullptr; }
    bool CanCreate() const { return static_cast<bool>(create_); }
    // Whether the component is of this type (or derives from it).
    bool IsInstance(const Component& component) const { return isInstance_(component); }

    const std::vector<FieldInfo>& Fields() const { return fields_; }
    std::vector<std::string> FieldNames() const;
    // Index in declaration order, or -1.
    int FieldIndex(std::string_view field) const;

    // The component as the described type, for the field readers. Only for components that
    // IsInstance accepts.
    void* Target(Component& component) const { return toTarget_(&component); }
    const void* Target(const Component& component) const {
        return toTarget_(const_cast<Component*>(&component));
    }

    // Sets a field of a live component from JSON, as a scene file would write it. A reference
    // "@Name" means the first object of that name in the scene. Answers the problem, or none
    // once the field is set.
    std::optional<std::string> SetField(Component& component, std::string_view field,
                                        const nlohmann::json& value) const;
    // The object a reference field points at (nullptr when it is empty or its object is gone);
    // none when there is no such field or it holds no single reference.
    std::optional<Object*> ReadObjectField(const Component& component,
                                           std::string_view field) const;

  private:
    friend class ComponentRegistry;
    std::string name_;
    std::type_index type_ = typeid(void);
    bool implicit_ = false;
    std::function<std::unique_ptr<Component>()> create_;
    bool (*isInstance_)(const Component&) = nullptr;
    void* (*toTarget_)(Component*) = nullptr;
    std::vector<FieldInfo> fields_;
};

// Component types by name. platform/ registers its own types (Transform, Camera,
// SpriteRenderer); the game's layers register theirs from the app at start-up.
class ComponentRegistry final {
  public:
    static ComponentRegistry& Get();

    // Registers T under a name, with the fields of T::Describe(FieldTable<T>&) when it has one.
    // Registering the same type under the same name again is harmless; a name or a type that
    // is already taken otherwise is an error (logged, nullptr).
    template <class T>
    const ComponentDescriptor* Register(std::string name);
    // For types whose header platform/assets may not change: the fields come from `describe`.
    template <class T>
    const ComponentDescriptor* Register(std::string name,
                                        std::function<void(FieldTable<T>&)> describe);

    const ComponentDescriptor* Find(std::string_view name) const;
    const ComponentDescriptor* Find(std::type_index type) const;
    // The registered name of the component's exact type; empty when it is not registered.
    std::string_view NameOf(const Component& component) const;
    std::vector<std::string> Names() const;

  private:
    ComponentRegistry() = default;
    const ComponentDescriptor* Add(std::unique_ptr<ComponentDescriptor> descriptor);

    std::vector<std::unique_ptr<ComponentDescriptor>> descriptors_;
    std::unordered_map<std::string, const ComponentDescriptor*> byName_;
    std::unordered_map<std::type_index, const ComponentDescriptor*> byType_;
    bool platformTypesRegistered_ = false;
};

template <class T>
const ComponentDescriptor* ComponentRegistry::Register(std::string name) {
    if constexpr (Described<T>) {
        return Register<T>(std::move(name), [](FieldTable<T>& fields) { T::Describe(fields); });
    } else {
        // A Describe inherited from a base takes the base's table; the derived type must say
        // so itself, or its base's fields would silently be lost.
        static_assert(
            !requires { &T::Describe; },
            "T inherits Describe from its base: declare "
            "static void Describe(FieldTable<T>&) that calls fields.AddBase<Base>()");
        return Register<T>(std::move(name), [](FieldTable<T>&) {});
    }
}

template <class T>
const ComponentDescriptor* ComponentRegistry::Register(
    std::string name, std::function<void(FieldTable<T>&)> describe) {
    static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
    if (auto existing = byName_.find(name); existing != byName_.end()) {
        if (existing->second->Type() == typeid(T)) return existing->second;
    }
    auto descriptor = std::make_unique<ComponentDescriptor>();
    descriptor->name_ = std::move(name);
    descriptor->type_ = typeid(T);
    descriptor->implicit_ = std::is_same_v<T, Transform>;
    if constexpr (!std::is_same_v<T, Transform> && !std::is_abstract_v<T>) {
        descriptor->create_ = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    }
    descriptor->isInstance_ = [](const Component& c) {
        return dynamic_cast<const T*>(&c) != nullptr;
    };
    descriptor->toTarget_ = [](Component* c) -> void* { return static_cast<T*>(c); };
    FieldTable<T> fields;
    describe(fields);
    descriptor->fields_ = fields.Fields();
    return Add(std::move(descriptor));
}

}  // namespace hg
