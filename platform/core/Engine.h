#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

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
    // The engine is being reset (tests): drop all state.
    virtual void OnEngineReset() {}
};

// The scene world and its frame loop. One frame runs: input; Start of new components;
// Update of every enabled component in creation order; routines and repeating calls;
// tweens; LateUpdate; physics; destruction of what was destroyed; a scene switch if one was
// asked for; drawing.
class Engine final {
  public:
    static Engine& Get();

    void Frame(double unscaledDelta);

    // Destroys every object at once and clears time, routines and systems' state (tests).
    void Reset();

    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);

    GameObject* CreateObject(std::string name, Transform* parent);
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
    using SceneBuilder = std::function<void()>;
    using SceneLoader = std::function<SceneBuilder(std::string_view name)>;
    void SetSceneLoader(SceneLoader loader) { sceneLoader_ = std::move(loader); }
    void RequestScene(std::string name) { pendingScene_ = std::move(name); }
    bool LoadSceneNow(std::string_view name);
    const std::string& ActiveScene() const { return activeScene_; }
    void AfterFirstSceneLoaded(std::function<void()> hook);

  private:
    Engine() = default;
    friend class Component;
    friend class GameObject;

    struct RoutineEntry;
    struct InvokeEntry;

    void RegisterComponent(Component* component);
    void RunSystems(FrameStage stage);
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void RunRoutines();
    void RunInvokes();
    void ProcessDestruction();
    void ProcessSceneSwitch();
    void TearDown(GameObject* object);
    static void DetachFromParent(GameObject& object);
    // Whether an object made now under `parent` belongs to something already being torn down.
    bool BornDying(const Transform* parent) const;
    void UnloadSceneObjects();
    void ResumeRoutine(size_t index);
    void EndRoutine(RoutineEntry& entry);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // creation order, for the frame hooks
    std::vector<Component*> pendingStart_;
    std::vector<Component*> inBuild_;
    std::vector<ObjectId> destroyQueue_;
    std::vector<ObjectId> componentDestroyQueue_;
    std::vector<EngineSystem*> systems_;
    std::vector<EngineSystem*> runningSystems_;
    std::vector<RoutineEntry> routines_;
    std::vector<InvokeEntry> invokes_;
    RoutineId nextRoutineId_ = 1;
    int buildDepth_ = 0;
    bool unloadingScene_ = false;
    SceneLoader sceneLoader_;
    std::string pendingScene_;
    std::string activeScene_;
    bool firstSceneLoaded_ = false;
    std::vector<std::function<void()>> afterFirstScene_;
};

struct Engine::RoutineEntry {
    RoutineId id = 0;
    ObjectId owner;
    Routine::Handle handle;
    bool running = false;        // its coroutine frame is executing now
    bool stopRequested = false;  // stopped while running: ends when it next suspends
};

struct Engine::InvokeEntry {
    ObjectId owner;
    std::string name;
    double firstAt = 0;
    int64_t intervalsPassed = 0;
    double interval = -1;  // negative: call once; 0: every frame
    std::function<void()> call;
    bool cancelled = false;

    // Counted from the first call, so a long frame never shifts the schedule.
    double DueAt() const { return firstAt + static_cast<double>(intervalsPassed) * interval; }
    // Moves on to the first scheduled time after `now`: calls a long frame missed are dropped.
    void SkipPast(double now);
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
