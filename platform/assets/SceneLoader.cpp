#include "platform/assets/SceneLoader.h"

#include <string>

#include "platform/core/Engine.h"

namespace hg {

std::shared_ptr<SceneAsset> SceneAsset::Load(const nlohmann::json& json,
                                             const AssetContext& asset) {
    auto scene = std::make_shared<SceneAsset>();
    ParseContext context(asset.File());
    if (!detail::ParseSceneFile(json, context, scene->plan_)) {
        return asset.Fail(context.ErrorPath(), context.ErrorMessage());
    }
    return scene;
}

bool LoadScene(std::string_view name) {
    const auto scene = Resources::Load<SceneAsset>("scenes/" + std::string(name));
    if (!scene) return false;
    detail::BuildPlan(scene->Plan(), {});
    return true;
}

void InstallSceneLoader() {
    Engine::Get().SetSceneLoader([](std::string_view name) { return LoadScene(name); });
}

}  // namespace hg
