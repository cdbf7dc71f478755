#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/ParseContext.h"
#include "platform/assets/Resources.h"
#include "platform/core/Format.h"  // NamedEnum: enumerations with an EnumName found by ADL
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace hg {

// How a parsed field value is put into a member once the objects of its file exist. Plain values
// are simply assigned; references look their object up through the scope.
template <class M>
using Filler = std::function<void(M&, const RefScope&)>;

// The JSON codec of a member type. Each supported type specialises it with kSupported = true and
//   static std::optional<Filler<M>> Parse(const nlohmann::json&, ParseContext&);
// reference types also set kIsReference and give AsObject for tools that read them back.
template <class M>
struct FieldCodec {
    static constexpr bool kSupported = false;
};

// Reads a value of a plain (non-reference) type; false with an error in the context on failure.
// Asset readers use these for their own files.
bool ReadJsonValue(const nlohmann::json& json, ParseContext& context, bool& out);
bool ReadJsonValue(const nlohmann::json& json, ParseContext& context, int32_t& out);
bool ReadJsonValue(const nlohmann::json& json, ParseContext& context, float& out);
bool ReadJsonValue(const nlohmann::json& json, ParseContext& context, std::string& out);
bool ReadJsonValue(const nlohmann::json& json, ParseContext& context, Vector2& out);
bool ReadJsonValue(const nlohmann::json& json, ParseContext& context, Vector3& out);
bool ReadJsonValue(const nlohmann::json& json, ParseContext& context, Vector2Int& out);
bool ReadJsonValue(const nlohmann::json& json, ParseContext& context, Color& out);
// A reference written as "@id"; false (with an error) for anything else.
bool ReadReferenceId(const nlohmann::json& json, ParseContext& context, std::string& id);

namespace detail {

// A codec that reads a value and assigns a copy of it.
template <class M>
struct ValueCodec {
    static constexpr bool kSupported = true;
    static constexpr bool kIsReference = false;
    static std::optional<Filler<M>> Parse(const nlohmann::json& json, ParseContext& context) {
        M value{};
        if (!FieldCodec<M>::Read(json, context, value)) return std::nullopt;
        return Filler<M>(
            [value = std::move(value)](M& member, const RefScope&) { member = value; });
    }
};

template <class M>
struct BuiltinValueCodec : ValueCodec<M> {
    static bool Read(const nlohmann::json& json, ParseContext& context, M& out) {
        return ReadJsonValue(json, context, out);
    }
};

bool IsEnumeratorName(std::string_view name);
std::string JoinNames(const std::vector<std::string>& names);

}  // namespace detail

template <>
struct FieldCodec<bool> : detail::BuiltinValueCodec<bool> {};
template <>
struct FieldCodec<int32_t> : detail::BuiltinValueCodec<int32_t> {};
template <>
struct FieldCodec<float> : detail::BuiltinValueCodec<float> {};
template <>
struct FieldCodec<std::string> : detail::BuiltinValueCodec<std::string> {};
template <>
struct FieldCodec<Vector2> : detail::BuiltinValueCodec<Vector2> {};
template <>
struct FieldCodec<Vector3> : detail::BuiltinValueCodec<Vector3> {};
template <>
struct FieldCodec<Vector2Int> : detail::BuiltinValueCodec<Vector2Int> {};
template <>
struct FieldCodec<Color> : detail::BuiltinValueCodec<Color> {};

// The names of an enumeration's values from 0 to 255, found by asking EnumName. A value whose
// "name" is not an identifier (a decimal fallback, "?") or is shared with other values (an
// "Unknown" fallback) is not an enumerator.
template <NamedEnum E>
const std::vector<std::pair<std::string, E>>& EnumeratorNames() {
    static const auto names = [] {
        using U = std::underlying_type_t<E>;
        constexpr int kLast = std::numeric_limits<U>::max() < 255
                                  ? static_cast<int>(std::numeric_limits<U>::max())
                                  : 255;
        std::vector<std::pair<std::string, E>> found;
        for (int v = 0; v <= kLast; ++v) {
            const E value = static_cast<E>(v);
            std::string name{std::string_view(EnumName(value))};
            if (detail::IsEnumeratorName(name)) found.emplace_back(std::move(name), value);
        }
        std::vector<std::pair<std::string, E>> unique;
        for (const auto& entry : found) {
            const auto same = std::count_if(found.begin(), found.end(),
                                            [&](const auto& e) { return e.first == entry.first; });
            if (same == 1) unique.push_back(entry);
        }
        return unique;
    }();
    return names;
}

// Enumerations: the integer value, or the enumerator's name when the enumeration has names
// (then only its known values are accepted, as a typo in designer data must not pass).
template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> : detail::ValueCodec<E> {
    static bool Read(const nlohmann::json& json, ParseContext& context, E& out) {
        using U = std::underlying_type_t<E>;
        if constexpr (NamedEnum<E>) {
            const auto& names = EnumeratorNames<E>();
            std::vector<std::string> known;
            for (const auto& [name, value] : names) {
                if (json.is_string() && json.get_ref<const std::string&>() == name) {
                    out = value;
                    return true;
                }
                if (json.is_number_integer() &&
                    json.get<long long>() == static_cast<long long>(value)) {
                    out = value;
                    return true;
                }
                known.push_back(name);
            }
            return context.Fail("expected one of " + detail::JoinNames(known) +
                                " (or its number), got " + DescribeJson(json));
        } else {
            if (json.is_number_integer()) {
                const bool fits =
                    json.is_number_unsigned()
                        ? json.get<unsigned long long>() <=
                              static_cast<unsigned long long>(std::numeric_limits<U>::max())
                        : json.get<long long>() >= std::numeric_limits<U>::min() &&
                              json.get<long long>() <= std::numeric_limits<U>::max();
                if (fits) {
                    out = static_cast<E>(json.get<long long>());
                    return true;
                }
            }
            return context.Fail("expected an integer, got " + DescribeJson(json));
        }
    }
};

// Assets: the asset's path under assets/, or null.
template <class A>
struct FieldCodec<std::shared_ptr<const A>> : detail::ValueCodec<std::shared_ptr<const A>> {
    static bool Read(const nlohmann::json& json, ParseContext& context,
                     std::shared_ptr<const A>& out) {
        if (json.is_null()) {
            out = nullptr;
            return true;
        }
        if (!json.is_string()) {
            return context.Fail("expected the path of " + Resources::TypeName(typeid(A)) +
                                " or null, got " + DescribeJson(json));
        }
        Loaded<std::shared_ptr<const A>> loaded =
            Resources::TryLoad<A>(json.get_ref<const std::string&>());
        if (!loaded.Ok()) return context.Fail(loaded.error);
        out = std::move(*loaded.data);
        return true;
    }
};

namespace detail {

template <class T>
concept Referable = std::is_same_v<T, GameObject> || std::is_base_of_v<Component, T>;

template <Referable T>
T* PickFrom(GameObject* object) {
    if (!object) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
        return object;
    } else if constexpr (std::is_base_of_v<T, Transform>) {
        return &object->transform();
    } else {
        return object->GetComponent<T>();
    }
}

template <Referable T>
constexpr auto AcceptsFor() -> bool (*)(const Component&) {
    if constexpr (std::is_same_v<T, GameObject>) {
        return nullptr;
    } else {
        return [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    }
}

}  // namespace detail

// References to objects of the same scene or template: "@id" or null. A reference to a
// component type fills with that component on the referenced object.
template <detail::Referable T>
struct FieldCodec<Ref<T>> {
    static constexpr bool kSupported = true;
    static constexpr bool kIsReference = true;
    static Object* AsObject(const Ref<T>& ref) { return ref.Get(); }
    static std::optional<Filler<Ref<T>>> Parse(const nlohmann::json& json, ParseContext& context) {
        if (json.is_null())
            return Filler<Ref<T>>([](Ref<T>& ref, const RefScope&) { ref.Reset(); });
        std::string id;
        if (!ReadReferenceId(json, context, id)) return std::nullopt;
        if (!context.RequestReference(id, typeid(T), detail::AcceptsFor<T>())) return std::nullopt;
        return Filler<Ref<T>>([id = std::move(id)](Ref<T>& ref, const RefScope& scope) {
            ref = detail::PickFrom<T>(scope.Resolve(id));
        });
    }
};

// Lists: a JSON array of any supported element type.
template <class X>
requires FieldCodec<X>::kSupported struct FieldCodec<std::vector<X>> {
    static constexpr bool kSupported = true;
    static constexpr bool kIsReference = false;
    static std::optional<Filler<std::vector<X>>> Parse(const nlohmann::json& json,
                                                       ParseContext& context) {
        if (!json.is_array()) {
            context.Fail("expected an array, got " + DescribeJson(json));
            return std::nullopt;
        }
        std::vector<Filler<X>> elements;
        elements.reserve(json.size());
        for (size_t i = 0; i < json.size(); ++i) {
            PathStep step(context, i);
            auto element = FieldCodec<X>::Parse(json[i], context);
            if (!element) return std::nullopt;
            elements.push_back(std::move(*element));
        }
        return Filler<std::vector<X>>(
            [elements = std::move(elements)](std::vector<X>& list, const RefScope& scope) {
                list.clear();
                list.reserve(elements.size());
                for (const auto& fill : elements) {
                    X value{};
                    fill(value, scope);
                    list.push_back(std::move(value));
                }
            });
    }
};

}  // namespace hg
