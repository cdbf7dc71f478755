#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/assets/ObjectTree.h"
#include "platform/assets/Resources.h"

namespace hg {

// A scene file, assets/scenes/<Name>.json: { "objects": [ tree, ... ] }, checked whole when
// it is loaded (cached like every asset).
class SceneAsset final {
  public:
    const detail::ObjectPlan& Plan() const { return plan_; }
    static std::shared_ptr<SceneAsset> Load(const nlohmann::json& json, const AssetContext& asset);

  private:
    detail::ObjectPlan plan_;
};

// Builds scenes/<name>.json into the current world, next to whatever is there, and answers
// none; a refused file creates nothing, and the answer says why (file and JSON path). Awake
// and OnEnable run after the whole scene is in place, in creation order.
std::optional<std::string> LoadScene(std::string_view name);

// Makes LoadScene the engine's scene loader (Scenes::Load, Engine::LoadSceneNow).
// Engine::Shutdown (and so Engine::ResetForTest) forgets the loader, so call this again after.
void InstallSceneLoader();

}  // namespace hg
