#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hg {

// Which scene is loaded, which one is asked for next, and the switch from one to the other.
class SceneSwitch final {
  public:
    // The loader finds and checks a scene by name and returns what builds it, or nothing when
    // the scene is refused (it logs why).
    using SceneBuilder = std::function<void()>;
    using SceneLoader = std::function<SceneBuilder(std::string_view name)>;

    void SetLoader(SceneLoader loader) { loader_ = std::move(loader); }
    void Request(std::string name) { pending_ = std::move(name); }
    // The scene asked for, which the asking gives up; empty when none was.
    std::string TakeRequest() { return std::exchange(pending_, {}); }

    // Builds the named scene in place of the current one, which `unload` tears down only once
    // the new scene is known to be good.
    bool Load(std::string_view name, const std::function<void()>& unload);
    const std::string& Active() const { return active_; }
    // The scene's objects are being torn down: what they create now belongs to the scene.
    bool Unloading() const { return unloading_; }
    void AfterFirstSceneLoaded(std::function<void()> hook);

    void Clear();

  private:
    SceneLoader loader_;
    std::string pending_;
    std::string active_;
    bool unloading_ = false;
    bool firstSceneLoaded_ = false;
    std::vector<std::function<void()>> afterFirstScene_;
};

}  // namespace hg
