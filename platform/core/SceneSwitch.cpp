/*
 * Swaps one scene for another: the loader must yield a builder before the old scene is unloaded,
 * so a refused name leaves it in place.
 */
#include "platform/core/SceneSwitch.h"

#include "platform/core/Log.h"

namespace hg {

bool SceneSwitch::Load(std::string_view name, const std::function<void()>& unload) {
    if (!loader_) {
        Log::Error("No scene loader is set; cannot load scene " + std::string(name));
        return false;
    }
    const SceneBuilder build = loader_(name);
    if (!build) return false;
    unloading_ = true;
    unload();
    unloading_ = false;
    build();
    // Set after build(), so code run by unload and build still sees the previous name in Active().
    active_ = std::string(name);
    if (!firstSceneLoaded_) {
        firstSceneLoaded_ = true;
        // Moved out first, so a hook that registers another cannot disturb this loop.
        auto hooks = std::move(afterFirstScene_);
        afterFirstScene_.clear();
        for (auto& hook : hooks) hook();
    }
    return true;
}

void SceneSwitch::AfterFirstSceneLoaded(std::function<void()> hook) {
    afterFirstScene_.push_back(std::move(hook));
}

void SceneSwitch::Clear() {
    pending_.clear();
    active_.clear();
    firstSceneLoaded_ = false;
    afterFirstScene_.clear();
    loader_ = nullptr;
}

}  // namespace hg
