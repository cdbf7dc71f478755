#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"

namespace hg {

class AssetContext;
template <class T>
class FieldTable;

// A render material: a named tint shared by every renderer that uses it. Stored as
// assets/<path>.json: { "name": "Red", "color": "#E53935" }; the name defaults to the file's.
struct Material final {
    std::string name;
    Color color = Color::White();

    static void Describe(FieldTable<Material>& fields);
    static std::shared_ptr<Material> Load(const nlohmann::json& json, const AssetContext& asset);
};

}  // namespace hg
