/*
 * Turns JSON into typed field values in two stages. The readers check a value's shape and range
 * and record any error in the ParseContext, and FieldInfo::Parse pairs the resulting fill with the
 * place of the member it belongs to. Nothing is written to an owner until a caller runs the
 * PreparedField, which lets PrepareFields validate a whole object first. MemberPlace supplies the
 * address by walking from the owner through its bases to the member.
 */
#include "platform/assets/FieldCodecs.h"

#include <algorithm>
#include <cctype>

#include "platform/assets/FieldTable.h"
#include "platform/json/JsonText.h"

namespace hg {
namespace {

// Takes integers as well as fractions, so a designer may write 1 for 1.0.
bool ReadNumber(const nlohmann::json& json, float& out) {
    if (!json.is_number()) return false;
    out = json.get<float>();
    return true;
}

// On failure out may already hold the leading elements, so the callers pass a local array and copy
// it only on success.
bool ReadFloats(const nlohmann::json& json, size_t count, float* out) {
    if (!json.is_array() || json.size() != count) return false;
    for (size_t i = 0; i < count; ++i) {
        if (!ReadNumber(json[i], out[i])) return false;
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA", the way colour pickers print colours.
bool ReadHexColor(std::string_view text, Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text.front() != '#') return false;
    float channels[4] = {1, 1, 1, 1};
    // Each turn reads two digits after the '#'. For "#FF8000", i = 0 gives 255 / 255 = 1, i = 2
    // gives 128 / 255, about 0.5, and i = 4 gives 0; the loop then stops and alpha keeps its
    // default of 1. With nine characters, i = 6 fills alpha.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        const int high = HexDigit(text[i + 1]);
        const int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
        if (high < 0 || low < 0) return false;
        channels[i / 2] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

}  // namespace

bool ReadJsonValue(const nlohmann::json& json, ParseContext& context, bool& out) {
    if (!json.is_boolean())
        return context.Fail("expected true or false, got " + DescribeJson(json));
    out = json.get<bool>();
    return true;
}

bool ReadJsonValue(const nlohmann::json& json, ParseContext& context, int32_t& out) {
    // A number written with a fraction, even 3.0, is stored as floating point and refused here.
    if (!json.is_number_integer()) {
        return context.Fail("expected an integer, got " + DescribeJson(json));
    }
    // Unsigned values are compared as unsigned, since a huge one would wrap when read as int64_t:
    // 18446744073709551615 would become -1 and seem to fit.
    const bool fits = json.is_number_unsigned()
                          ? json.get<uint64_t>() <= uint64_t{std::numeric_limits<int32_t>::max()}
                          : json.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                json.get<int64_t>() <= std::numeric_limits<int32_t>::max();
    if (!fits) return context.Fail(DescribeJson(json) + " does not fit a 32-bit integer");
    out = static_cast<int32_t>(json.get<int64_t>());
    return true;
}

bool ReadJsonValue(const nlohmann::json& json, ParseContext& context, float& out) {
    if (!ReadNumber(json, out)) return context.Fail("expected a number, got " + DescribeJson(json));
    return true;
}

bool ReadJsonValue(const nlohmann::json& json, ParseContext& context, std::string& out) {
    if (!json.is_string()) return context.Fail("expected a string, got " + DescribeJson(json));
    out = json.get<std::string>();
    return true;
}

bool ReadJsonValue(const nlohmann::json& json, ParseContext& context, Vector2& out) {
    float v[2];
    if (!ReadFloats(json, 2, v)) return context.Fail("expected [x, y], got " + DescribeJson(json));
    out = {v[0], v[1]};
    return true;
}

bool ReadJsonValue(const nlohmann::json& json, ParseContext& context, Vector3& out) {
    float v[3];
    if (!ReadFloats(json, 3, v)) {
        return context.Fail("expected [x, y, z], got " + DescribeJson(json));
    }
    out = {v[0], v[1], v[2]};
    return true;
}

bool ReadJsonValue(const nlohmann::json& json, ParseContext& context, Vector2Int& out) {
    const bool ok = json.is_array() && json.size() == 2 && json[0].is_number_integer() &&
                    json[1].is_number_integer();
    if (!ok) return context.Fail("expected [x, y] of integers, got " + DescribeJson(json));
    int32_t x = 0;
    int32_t y = 0;
    {
        // The block ends the step for index 0 before the one for index 1 begins, so an error names
        // just the element at fault. Reading through the int32_t overload adds the range check
        // that the shape test above lacks.
        PathStep step(context, size_t{0});
        if (!ReadJsonValue(json[0], context, x)) return false;
    }
    PathStep step(context, size_t{1});
    if (!ReadJsonValue(json[1], context, y)) return false;
    out = {x, y};
    return true;
}

bool ReadJsonValue(const nlohmann::json& json, ParseContext& context, Color& out) {
    const std::string expected = "expected [r, g, b, a] from 0 to 1 or \"#RRGGBB[AA]\", got ";
    if (json.is_string()) {
        if (ReadHexColor(json.get_ref<const std::string&>(), out)) return true;
        return context.Fail(expected + DescribeJson(json));
    }
    // Alpha starts at 1, so a three-element array gives an opaque colour.
    float c[4] = {1, 1, 1, 1};
    const bool shaped = json.is_array() && (json.size() == 3 || json.size() == 4);
    if (!shaped || !ReadFloats(json, json.size(), c)) {
        return context.Fail(expected + DescribeJson(json));
    }
    // Channels past 1 are almost always a colour written in 0..255 by mistake.
    for (float channel : c) {
        // Written as a negated range test so that NaN, which fails every comparison, is refused
        // too.
        if (!(channel >= 0 && channel <= 1)) return context.Fail(expected + DescribeJson(json));
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

bool ReadReferenceId(const nlohmann::json& json, ParseContext& context, std::string& id) {
    if (json.is_string()) {
        const auto& text = json.get_ref<const std::string&>();
        // "@door" yields "door", while a lone "@" is refused because it names nothing. Null is not
        // accepted here: the Ref codec handles it before calling.
        if (text.size() > 1 && text.front() == '@') {
            id = text.substr(1);
            return true;
        }
    }
    return context.Fail("expected a reference \"@id\" or null, got " + DescribeJson(json));
}

void* MemberPlace::In(void* owner) const {
    // Conversions run from the last one added to the first. If a field of A was added through B
    // and then through C, toBase_[0] goes from B to A and toBase_[1] from C to B, so a C owner
    // needs index 1 first. Each step takes a bare void*, so a wrong order would misread the
    // pointer without any error.
    for (size_t i = bases_; i > 0; --i) owner = toBase_[i - 1](owner);
    // Without a locate_ function the converted owner itself is the place.
    return locate_ ? locate_(*this, owner) : owner;
}

bool MemberPlace::ThroughBase(void* (*toBase)(void*)) {
    // The array has a fixed size; when it is full the place stays unchanged and the caller learns
    // of it from the result.
    if (bases_ == kMostBases) return false;
    toBase_[bases_++] = toBase;
    return true;
}

std::optional<PreparedField> FieldInfo::Parse(const nlohmann::json& json,
                                              ParseContext& context) const {
    // parseCustom is used only when parseValue is not set, so a field needs one of the two.
    auto fill = parseValue ? parseValue(json, context) : parseCustom(json, context);
    if (!fill) return std::nullopt;
    return PreparedField(std::move(*fill), place);
}

Object* FieldInfo::ReadObject(const void* owner) const {
    // asObject is null for fields that hold no single reference. The const_cast is there because
    // In takes and returns mutable pointers.
    return asObject ? asObject(place.In(const_cast<void*>(owner))) : nullptr;
}

namespace detail {

bool IsEnumeratorName(std::string_view name) {
    if (name.empty()) return false;
    // The character functions are undefined for negative values, which a plain char can hold,
    // hence the casts to unsigned char. A name such as "12" fails on its first character, which
    // drops the decimal fallbacks of EnumName.
    const auto first = static_cast<unsigned char>(name.front());
    if (!std::isalpha(first) && first != '_') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string joined;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) joined += ", ";
        joined += names[i];
    }
    return joined;
}

std::string UnknownFieldMessage(std::string_view owner, std::string_view field,
                                const std::vector<FieldInfo>& fields) {
    std::string message = std::string(owner) + " has no field \"" + Excerpt(field) + "\"";
    if (fields.empty()) return message + " (it has no designer-set fields)";
    std::vector<std::string> names;
    for (const FieldInfo& f : fields) names.push_back(f.name);
    return message + "; its fields are " + JoinNames(names);
}

void AppendField(std::vector<FieldInfo>& fields, FieldInfo info, const std::type_info& owner) {
    // Names must be unique within a table because lookups stop at the first match. The first
    // description wins, and the order of appending becomes the field index.
    const bool taken = std::any_of(fields.begin(), fields.end(),
                                   [&](const FieldInfo& f) { return f.name == info.name; });
    if (taken) {
        Log::Error("The field \"" + info.name + "\" of " + Resources::TypeName(owner) +
                   " is described twice; the second is ignored");
        return;
    }
    fields.push_back(std::move(info));
}

}  // namespace detail

// Adds one entry for each key present in the JSON; a field that is left out gets no entry. On
// failure prepared may still hold the entries made before the error, so use it only when this
// returns true.
bool PrepareFields(const nlohmann::json& json, ParseContext& context,
                   const std::vector<FieldInfo>& fields, std::string_view owner,
                   std::vector<std::pair<size_t, PreparedField>>& prepared) {
    if (!json.is_object()) return context.Fail("expected an object, got " + DescribeJson(json));
    for (const auto& item : json.items()) {
        // Plain references rather than structured bindings: Clang 14 refuses a lambda that
        // captures a structured binding.
        const std::string& key = item.key();
        const nlohmann::json& value = item.value();
        PathStep step(context, key);
        const auto field = std::find_if(fields.begin(), fields.end(),
                                        [&](const FieldInfo& f) { return f.name == key; });
        if (field == fields.end()) {
            return context.Fail(detail::UnknownFieldMessage(owner, key, fields));
        }
        auto ready = field->Parse(value, context);
        if (!ready) return false;
        // The position in fields is kept as the sort key. With fields speed (0) and color (1), the
        // object yields its keys alphabetically, giving 1 then 0, and the sort below puts speed
        // first again.
        prepared.emplace_back(static_cast<size_t>(field - fields.begin()), std::move(*ready));
    }
    // Declaration order, so a reader set by hand may rely on the fields before it.
    std::stable_sort(prepared.begin(), prepared.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return true;
}

}  // namespace hg
