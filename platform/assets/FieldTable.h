#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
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

// Where a member lies in its owner. The member pointer is kept as bytes beside a small
// function made for its owner, class and member type, and a base's fields reach it through
// the owner's casts to that base: a field costs a few words, not a type-erased closure per
// field of every type (which cost the program hundreds of kilobytes).
class MemberPlace final {
  public:
    // The owner itself (a field read by hand works on its owner).
    MemberPlace() = default;
    template <class T, class C, class M>
    static MemberPlace Of(M C::*member);

    // The member in an owner of the type the place was made for.
    void* In(void* owner) const;
    // The same member seen from a type derived from the owner: `toBase` casts the derived
    // type to the owner. False when the chain of bases is deeper than a place holds.
    bool ThroughBase(void* (*toBase)(void*));

  private:
    static constexpr size_t kMostBases = 6;
    using Locate = void* (*)(const MemberPlace&, void* owner);

    Locate locate_ = nullptr;
    // The casts to each base, added as each derived type wraps the fields, so the most derived
    // owner's is last: applied last to first.
    std::array<void* (*)(void*), kMostBases> toBase_{};
    size_t bases_ = 0;
    alignas(std::max_align_t) unsigned char member_[2 * sizeof(void*)]{};
};

// A parsed field value, ready to be put into the object it was written for.
class PreparedField final {
  public:
    // Puts the value into the member (a pointer to the member's own type).
    using Fill = std::function<void(void* member, const RefScope& scope)>;

    PreparedField(Fill fill, MemberPlace place) : fill_(std::move(fill)), place_(place) {}
    void operator()(void* owner, const RefScope& scope) const { fill_(place_.In(owner), scope); }

  private:
    Fill fill_;
    MemberPlace place_;
};

// One designer-set field of a described type, with its reader; type-erased over the owner.
struct FieldInfo final {
    std::string name;
    MemberPlace place;
    // The reader of the member's type, shared by every field of that type.
    std::optional<PreparedField::Fill> (*parseValue)(const nlohmann::json&,
                                                     ParseContext&) = nullptr;
    // A field read by hand keeps its own reader instead.
    std::function<std::optional<PreparedField::Fill>(const nlohmann::json&, ParseContext&)>
        parseCustom;
    // The object a reference member points at; unset for fields that hold no single reference.
    Object* (*asObject)(const void* member) = nullptr;

    std::optional<PreparedField> Parse(const nlohmann::json& json, ParseContext& context) const;
    bool HoldsReference() const { return asObject != nullptr; }
    // The object the field of this owner points at (nullptr when empty or destroyed).
    Object* ReadObject(const void* owner) const;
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

    // A field read by hand. The reader answers the problem, or none once it has set the value.
    // It runs once on a scratch object when the file is read, so a bad value is refused with
    // the file, and again on each object built from it.
    void AddCustom(std::string name,
                   std::function<std::optional<std::string>(T&, const nlohmann::json&)> read);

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

template <class T, class C, class M>
MemberPlace MemberPlace::Of(M C::*member) {
    static_assert(sizeof member <= sizeof member_ && std::is_trivially_copyable_v<M C::*>);
    MemberPlace place;
    std::memcpy(place.member_, &member, sizeof member);
    place.locate_ = [](const MemberPlace& at, void* owner) -> void* {
        M C::*kept;
        std::memcpy(&kept, at.member_, sizeof kept);
        C& object = *static_cast<T*>(owner);
        return &(object.*kept);
    };
    return place;
}

namespace detail {
// The reader of one member type, as every field of that type keeps it.
template <class M>
std::optional<PreparedField::Fill> ParseMember(const nlohmann::json& json, ParseContext& context) {
    auto fill = FieldCodec<M>::Parse(json, context);
    if (!fill) return std::nullopt;
    return PreparedField::Fill([fill = std::move(*fill)](void* member, const RefScope& scope) {
        fill(*static_cast<M*>(member), scope);
    });
}

template <class M>
Object* MemberObject(const void* member) {
    return FieldCodec<M>::AsObject(*static_cast<const M*>(member));
}

template <class T, class B>
void* ToBase(void* owner) {
    return static_cast<B*>(static_cast<T*>(owner));
}
}  // namespace detail

template <class T>
template <class M, class C>
requires std::is_base_of_v<C, T>
void FieldTable<T>::Add(std::string name, M C::*member) {
    static_assert(FieldCodec<M>::kSupported,
                  "no JSON codec for this member type; describe it with AddCustom");
    FieldInfo info;
    info.name = std::move(name);
    info.place = MemberPlace::Of<T, C, M>(member);
    info.parseValue = &detail::ParseMember<M>;
    if constexpr (FieldCodec<M>::kIsReference) info.asObject = &detail::MemberObject<M>;
    Append(std::move(info));
}

template <class T>
void FieldTable<T>::AddCustom(
    std::string name, std::function<std::optional<std::string>(T&, const nlohmann::json&)> read) {
    FieldInfo info;
    info.name = std::move(name);
    info.parseCustom = [read = std::move(read), fieldName = info.name](
                           const nlohmann::json& json,
                           ParseContext& context) -> std::optional<PreparedField::Fill> {
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            T scratch{};
            if (std::optional<std::string> error = read(scratch, json)) {
                context.Fail(*error);
                return std::nullopt;
            }
        }
        return PreparedField::Fill([read, json, fieldName](void* owner, const RefScope&) {
            if (std::optional<std::string> error = read(*static_cast<T*>(owner), json)) {
                Log::Error("Field \"" + fieldName + "\": " + *error);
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
        if (!field.place.ThroughBase(&detail::ToBase<T, B>)) {
            Log::Error("The field \"" + field.name + "\" of " + Resources::TypeName(typeid(T)) +
                       " lies under too many described bases; it is ignored");
            continue;
        }
        Append(std::move(field));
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
