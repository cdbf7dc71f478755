#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Destruction.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneSwitch.h"
#include "platform/core/Scheduler.h"

namespace hg {

// Where in a frame a platform system does its work.
enum class FrameStage {
    Input,    // read input before any Update
    Tweens,   // after routines and repeating calls
    Physics,  // after LateUpdate
    Draw,     // after destruction and a scene switch
};

// A platform service that runs inside the frame (tweens, physics, input, drawing).
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    virtual void OnFrameStage(FrameStage stage) = 0;
    // The engine is being emptied (a clean exit, or a test's fresh start): drop all state.
    virtual void OnEngineReset() {}
};

// The scene world and its frame loop. One frame runs: input; Start of new components;
// Update of every enabled component in creation order; routines and repeating calls;
// tweens; LateUpdate; physics; destruction of what was destroyed; a scene switch if one was
// asked for; drawing. The routines and repeating calls, the teardown of what was destroyed and
// the scene switch each live in a piece of their own (Scheduler, Destruction, SceneSwitch);
// the engine holds the objects and runs the frame.
class Engine final {
  public:
    static Engine& Get();

    void Frame(double unscaledDelta);

    // A clean exit: tears every object down (each OnDisable and OnDestroy runs while the
    // platform still stands) and clears time, routines and systems' state, leaving the engine
    // empty for another run.
    void Shutdown();
    // A test's fresh start: the same emptying, whatever the last test left.
    void ResetForTest() { Shutdown(); }

    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);

    // `components`: how many it will be given besides its transform, when known (a template's
    // objects), so that adding them does not grow its list one step at a time.
    GameObject* CreateObject(std::string name, Transform* parent, size_t components = 0);
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    void KeepAcrossScenes(GameObject* object);

    // Root objects in creation order.
    std::vector<GameObject*> RootObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }
    // The first object with that name in creation order, active or not.
    GameObject* FindObject(std::string_view name) const;
    template <typename T>
    T* FindComponent(bool includeInactive = true) const;
    template <typename T>
    std::vector<T*> FindComponents(bool includeInactive = true) const;

    // While a build is open (loading a scene or a template), components are created without
    // hooks; closing the last build runs Awake and OnEnable of each in creation order, so a
    // component sees its designer-set fields and its siblings when it wakes.
    void BeginBuild();
    void EndBuild();
    bool InBuild() const { return buildDepth_ > 0; }

    // Routine and delayed-call scheduling, used through Component.
    RoutineId StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutinesOf(ObjectId owner);
    void AddInvoke(Component& owner, std::string name, double delay, double interval,
                   std::function<void()> call);
    void CancelInvokes(ObjectId owner, std::string_view name, bool allNames);
    bool IsInvoking(ObjectId owner, std::string_view name) const;
    size_t RunningRoutineCount() const;

    // Scene switching. The loader finds and checks a scene by name and returns what builds
    // it, or nothing when the scene is refused (it logs why); the current scene is unloaded
    // only once the new one is known to be good.
    using SceneBuilder = SceneSwitch::SceneBuilder;
    using SceneLoader = SceneSwitch::SceneLoader;
    void SetSceneLoader(SceneLoader loader) { scenes_.SetLoader(std::move(loader)); }
    void RequestScene(std::string name) { scenes_.Request(std::move(name)); }
    bool LoadSceneNow(std::string_view name);
    const std::string& ActiveScene() const { return scenes_.Active(); }
    void AfterFirstSceneLoaded(std::function<void()> hook) {
        scenes_.AfterFirstSceneLoaded(std::move(hook));
    }

  private:
    Engine() = default;
    friend class Component;
    friend class GameObject;

    void RegisterComponent(Component* component);
    static bool IsTransform(const Component& component);
    void RunSystems(FrameStage stage);
    // Destroyed this frame (it or an ancestor): it gets no further Start, Update or LateUpdate.
    bool Doomed(const Component& component) const;
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void ProcessDestruction();
    void ProcessSceneSwitch();
    // Whether an object made now under `parent` belongs to something already being torn down.
    bool BornDying(const Transform* parent) const;
    void UnloadSceneObjects();

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // creation order, for the frame hooks; no transforms
    std::vector<Component*> pendingStart_;
    std::vector<Component*> inBuild_;
    std::vector<ObjectId> waking_;    // what EndBuild is waking
    std::vector<ObjectId> starting_;  // what RunStarts is starting
    std::vector<EngineSystem*> systems_;
    std::vector<EngineSystem*> runningSystems_;
    int buildDepth_ = 0;
    Scheduler scheduler_;
    Destruction destruction_;
    SceneSwitch scenes_;
};

template <typename T>
T* Engine::FindComponent(bool includeInactive) const {
    for (const auto& object : objects_) {
        if (object->IsBeingDestroyed()) continue;
        if (!includeInactive && !object->activeInHierarchy()) continue;
        if (T* found = object->GetComponent<T>()) return found;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> Engine::FindComponents(bool includeInactive) const {
    std::vector<T*> found;
    for (const auto& object : objects_) {
        if (object->IsBeingDestroyed()) continue;
        if (!includeInactive && !object->activeInHierarchy()) continue;
        for (T* c : object->GetComponents<T>()) found.push_back(c);
    }
    return found;
}

// The calls game code makes, as the rules name them.
inline void Destroy(GameObject* object) {
    Engine::Get().Destroy(object);
}
inline void Destroy(Component* component) {
    Engine::Get().Destroy(component);
}
inline void KeepAcrossScenes(GameObject* object) {
    Engine::Get().KeepAcrossScenes(object);
}

// A build scope: BeginBuild on entry, EndBuild on exit.
class BuildScope final {
  public:
    BuildScope() { Engine::Get().BeginBuild(); }
    ~BuildScope() { Engine::Get().EndBuild(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

class Scenes final {
  public:
    // Loads the scene at the end of this frame.
    static void Load(std::string name) { Engine::Get().RequestScene(std::move(name)); }
    static const std::string& ActiveName() { return Engine::Get().ActiveScene(); }
    static void AfterFirstSceneLoaded(std::function<void()> hook) {
        Engine::Get().AfterFirstSceneLoaded(std::move(hook));
    }
};

}  // namespace hg
