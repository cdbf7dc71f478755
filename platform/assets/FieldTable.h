#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/FieldCodecs.h"
#include "platform/core/Log.h"

namespace hg {

// A parsed field value, ready to be put into the object it was written for.
using PreparedField = std::function<void(void* target, const RefScope& scope)>;

// One designer-set field of a described type, with its reader; type-erased over the owner.
struct FieldInfo final {
    std::string name;
    std::function<std::optional<PreparedField>(const nlohmann::json&, ParseContext&)> parse;
    // The object a reference field points at (nullptr when empty or destroyed); unset for
    // fields that hold no single reference.
    std::function<Object*(const void* target)> readObject;
};

// The designer-set fields of a type, in declaration order. Components and plain records
// (catalogue entries, asset settings) describe themselves in a static function:
//     static void Describe(FieldTable<Gate>& fields) {
//         fields.Add("gateLength", &Gate::gateLength);
//         fields.Add("colorId", &Gate::colorId);
//     }
template <class T>
class FieldTable final {
  public:
    // A member of T or of one of its bases, of any type that has a FieldCodec.
    template <class M, class C>
    requires std::is_base_of_v<C, T>
    void Add(std::string name, M C::*member);

    // A field read by hand. The reader returns an error message, or an empty string once it has
    // set the value. It runs once on a scratch object when the file is read, so a bad value is
    // refused with the file, and again on each object built from it.
    void AddCustom(std::string name, std::function<std::string(T&, const nlohmann::json&)> read);

    // The fields a base class describes, in its own declaration order (call it first).
    template <class B>
    requires(std::is_base_of_v<B, T> && !std::is_same_v<B, T>) void AddBase();

    const std::vector<FieldInfo>& Fields() const { return fields_; }

  private:
    template <class>
    friend class FieldTable;
    void Append(FieldInfo info);
    std::vector<FieldInfo> fields_;
};

// A type that describes its fields (see FieldTable).
template <class T>
concept Described = requires(FieldTable<T>& fields) {
    T::Describe(fields);
};

namespace detail {
std::string UnknownFieldMessage(std::string_view owner, std::string_view field,
                                const std::vector<FieldInfo>& fields);
// Adds a field to an owner's list unless the name is taken. One body for every owner type: the
// tables of seventy-odd types would otherwise each carry a copy.
void AppendField(std::vector<FieldInfo>& fields, FieldInfo info, const std::type_info& owner);
}  // namespace detail

// The field table of a plain record type, built once.
template <Described T>
const FieldTable<T>& RecordFields() {
    static const FieldTable<T> table = [] {
        FieldTable<T> fields;
        T::Describe(fields);
        return fields;
    }();
    return table;
}

// Reads a JSON object into prepared fields by a field table, in the table's order. Keys the
// table does not name are refused, so a misspelt field never passes silently.
bool PrepareFields(const nlohmann::json& json, ParseContext& context,
                   const std::vector<FieldInfo>& fields, std::string_view owner,
                   std::vector<std::pair<size_t, PreparedField>>& prepared);

// Plain records (not components) nested in a field: a JSON object of their fields; fields left
// out keep their defaults.
template <class M>
requires(Described<M> && !std::is_base_of_v<Component, M>) struct FieldCodec<M> {
    static constexpr bool kSupported = true;
    static constexpr bool kIsReference = false;
    static std::optional<Filler<M>> Parse(const nlohmann::json& json, ParseContext& context) {
        std::vector<std::pair<size_t, PreparedField>> prepared;
        if (!PrepareFields(json, context, RecordFields<M>().Fields(),
                           Resources::TypeName(typeid(M)), prepared)) {
            return std::nullopt;
        }
        return Filler<M>([prepared = std::move(prepared)](M& record, const RefScope& scope) {
            for (const auto& [index, apply] : prepared) apply(&record, scope);
        });
    }
};

// Loads a described record type as a JSON asset, for Resources::RegisterType:
//     Resources::RegisterType<ColorConfigSO>(".json", LoadRecordAsset<ColorConfigSO>);
template <Described T>
std::shared_ptr<T> LoadRecordAsset(const nlohmann::json& json, const AssetContext& asset);

// ---- implementation ----

template <class T>
void FieldTable<T>::Append(FieldInfo info) {
    detail::AppendField(fields_, std::move(info), typeid(T));
}

template <class T>
template <class M, class C>
requires std::is_base_of_v<C, T>
void FieldTable<T>::Add(std::string name, M C::*member) {
    static_assert(FieldCodec<M>::kSupported,
                  "no JSON codec for this member type; describe it with AddCustom");
    FieldInfo info;
    info.name = std::move(name);
    info.parse = [member](const nlohmann::json& json,
                          ParseContext& context) -> std::optional<PreparedField> {
        auto fill = FieldCodec<M>::Parse(json, context);
        if (!fill) return std::nullopt;
        return PreparedField(
            [member, fill = std::move(*fill)](void* target, const RefScope& scope) {
                T& owner = *static_cast<T*>(target);
                fill(owner.*member, scope);
            });
    };
    if constexpr (FieldCodec<M>::kIsReference) {
        info.readObject = [member](const void* target) -> Object* {
            const T& owner = *static_cast<const T*>(target);
            return FieldCodec<M>::AsObject(owner.*member);
        };
    }
    Append(std::move(info));
}

template <class T>
void FieldTable<T>::AddCustom(std::string name,
                              std::function<std::string(T&, const nlohmann::json&)> read) {
    FieldInfo info;
    info.name = std::move(name);
    info.parse = [read = std::move(read), fieldName = info.name](
                     const nlohmann::json& json,
                     ParseContext& context) -> std::optional<PreparedField> {
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            T scratch{};
            if (std::string error = read(scratch, json); !error.empty()) {
                context.Fail(error);
                return std::nullopt;
            }
        }
        return PreparedField([read, json, fieldName](void* target, const RefScope&) {
            if (std::string error = read(*static_cast<T*>(target), json); !error.empty()) {
                Log::Error("Field \"" + fieldName + "\": " + error);
            }
        });
    };
    Append(std::move(info));
}

template <class T>
template <class B>
requires(std::is_base_of_v<B, T> && !std::is_same_v<B, T>) void FieldTable<T>::AddBase() {
    static_assert(Described<B>, "the base class has no Describe(FieldTable<Base>&)");
    FieldTable<B> base;
    B::Describe(base);
    for (FieldInfo& field : base.fields_) {
        FieldInfo mine;
        mine.name = field.name;
        mine.parse = [parse = std::move(field.parse)](
                         const nlohmann::json& json,
                         ParseContext& context) -> std::optional<PreparedField> {
            auto prepared = parse(json, context);
            if (!prepared) return std::nullopt;
            return PreparedField(
                [apply = std::move(*prepared)](void* target, const RefScope& scope) {
                    apply(static_cast<B*>(static_cast<T*>(target)), scope);
                });
        };
        if (field.readObject) {
            mine.readObject = [read = std::move(field.readObject)](const void* target) {
                return read(static_cast<const B*>(static_cast<const T*>(target)));
            };
        }
        Append(std::move(mine));
    }
}

namespace detail {
// Objects of an asset file: there are none, so every reference reads as none.
class NoObjects final : public RefScope {
  public:
    GameObject* Resolve(std::string_view) const override { return nullptr; }
};
}  // namespace detail

template <Described T>
std::shared_ptr<T> LoadRecordAsset(const nlohmann::json& json, const AssetContext& asset) {
    ParseContext context(asset.File());
    context.SetReferencesAllowed(false);
    std::vector<std::pair<size_t, PreparedField>> prepared;
    if (!PrepareFields(json, context, RecordFields<T>().Fields(), Resources::TypeName(typeid(T)),
                       prepared)) {
        return asset.Fail(context.ErrorPath(), context.ErrorMessage());
    }
    auto record = std::make_shared<T>();
    const detail::NoObjects none;
    for (const auto& [index, apply] : prepared) apply(record.get(), none);
    return record;
}

}  // namespace hg
