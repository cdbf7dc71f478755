/*
 * Registers a material's fields by name and loads a material from JSON, naming it after its asset
 * path when the JSON gives no name.
 */
#include "platform/render/Material.h"

#include "platform/assets/FieldTable.h"

namespace hg {

void Material::Describe(FieldTable<Material>& fields) {
    fields.Add("name", &Material::name);
    fields.Add("color", &Material::color);
}

std::shared_ptr<Material> Material::Load(const nlohmann::json& json, const AssetContext& asset) {
    auto material = LoadRecordAsset<Material>(json, asset);
    if (material && !json.contains("name")) {
        const auto slash = asset.Path().rfind('/');
        // "materials/Red" becomes "Red"; a path without a slash is used whole.
        material->name = slash == std::string::npos ? asset.Path() : asset.Path().substr(slash + 1);
    }
    return material;
}

}  // namespace hg
