/*
 * Parses scene files into object plans and builds those plans into the world. LoadScene and
 * PrepareScene both fetch the cached asset first and build only if it was accepted; PrepareScene
 * hands the build back as a callable instead of running it.
 */
#include "platform/assets/SceneLoader.h"

#include <optional>
#include <string>

#include "platform/core/Engine.h"

namespace hg {

std::shared_ptr<SceneAsset> SceneAsset::Load(const nlohmann::json& json,
                                             const AssetContext& asset) {
    Loaded<detail::ObjectPlan> plan = detail::ParseSceneFile(json);
    if (!plan.Ok()) return asset.Fail(plan.error);
    auto scene = std::make_shared<SceneAsset>();
    scene->plan_ = std::move(*plan.data);
    return scene;
}

namespace {

// The scene is read and checked whole before anything is built.
Engine::SceneBuilder PrepareScene(std::string_view name) {
    auto scene = Resources::Load<SceneAsset>("scenes/" + std::string(name));
    if (!scene) return nullptr;
    // Capturing the shared pointer keeps the plan alive even if the cache is cleared before the
    // builder runs.
    return [scene] { detail::BuildPlan(scene->Plan(), {}); };
}

}  // namespace

std::optional<std::string> LoadScene(std::string_view name) {
    const auto scene = Resources::TryLoad<SceneAsset>("scenes/" + std::string(name));
    if (!scene.Ok()) return scene.error;
    detail::BuildPlan((*scene.data)->Plan(), {});
    return std::nullopt;
}

void InstallSceneLoader() {
    Engine::Get().SetSceneLoader(PrepareScene);
}

}  // namespace hg
