#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentIndex.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace hg {
namespace {
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// Never destroyed: components' destructors reach the engine, and a static engine could be
// torn down before them at exit. A clean exit calls Reset instead.
Engine& Engine::Get() {
    static Engine* engine = new Engine;
    return *engine;
}

void Engine::Frame(double unscaledDelta) {
    Time::BeginFrame(unscaledDelta);
    Input::BeginFrame();
    RunSystems(FrameStage::Input);
    RunStarts();
    RunUpdates();
    RunRoutines();
    RunInvokes();
    RunSystems(FrameStage::Tweens);
    RunLateUpdates();
    RunSystems(FrameStage::Physics);
    ProcessDestruction();
    ProcessSceneSwitch();
    RunSystems(FrameStage::Draw);
}

void Engine::Reset() {
    for (auto& entry : routines_) {
        if (entry.handle && !entry.running) entry.handle.destroy();
    }
    routines_.clear();
    invokes_.clear();
    for (GameObject* root : RootObjects()) TearDown(root);
    // Destroying an object frees its children's memory only through the flat list below.
    ComponentIndex::Clear();
    objects_.clear();
    components_.clear();
    pendingStart_.clear();
    inBuild_.clear();
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    buildDepth_ = 0;
    pendingScene_.clear();
    activeScene_.clear();
    firstSceneLoaded_ = false;
    afterFirstScene_.clear();
    sceneLoader_ = nullptr;
    Time::Reset();
    Input::Reset();
    Application::targetFrameRate = -1;
    Application::ResetQuit();
    const auto systems = systems_;
    for (EngineSystem* system : systems) system->OnEngineReset();
}

void Engine::AddSystem(EngineSystem* system) {
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) {
        systems_.push_back(system);
    }
}

void Engine::RemoveSystem(EngineSystem* system) {
    std::erase(systems_, system);
}

void Engine::RunSystems(FrameStage stage) {
    // A copy, as a system may add or remove systems; kept, so a frame allocates nothing.
    runningSystems_ = systems_;
    for (EngineSystem* system : runningSystems_) system->OnFrameStage(stage);
}

GameObject* Engine::CreateObject(std::string name, Transform* parent) {
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* created = object.get();
    // Made by the teardown of what it would belong to: it goes with it and never wakes.
    created->destroying_ = BornDying(parent);
    objects_.push_back(std::move(object));
    auto transform = std::make_unique<Transform>();
    created->transform_ = transform.get();
    created->AddComponent(std::move(transform));
    if (parent) {
        created->transform_->parent_ = parent;
        parent->children_.push_back(created->transform_);
    }
    return created;
}

bool Engine::BornDying(const Transform* parent) const {
    if (parent) {
        if (parent->gameObject().IsBeingDestroyed()) return true;
        if (parent->root()->gameObject().keepAcrossScenes_) return false;
    }
    return unloadingScene_;
}

void Engine::RegisterComponent(Component* component) {
    if (component->gameObject().IsBeingDestroyed()) {
        // Added to an object in teardown: freed with it, never in the frame's lists.
        component->destroying_ = true;
        return;
    }
    components_.push_back(component);
    ComponentIndex::Added(component);
    if (buildDepth_ > 0) {
        component->inBuild_ = true;
        inBuild_.push_back(component);
    } else {
        component->RefreshActivation();
    }
}

void Engine::BeginBuild() {
    ++buildDepth_;
}

void Engine::EndBuild() {
    if (buildDepth_ == 0 || --buildDepth_ > 0) return;
    auto built = std::move(inBuild_);
    inBuild_.clear();
    std::vector<ObjectId> ids;
    ids.reserve(built.size());
    for (Component* c : built) {
        c->inBuild_ = false;
        ids.push_back(c->Id());
    }
    // A component's Awake may destroy other built objects; look each one up again.
    for (ObjectId id : ids) {
        if (auto* c = static_cast<Component*>(Object::Find(id))) c->RefreshActivation();
    }
}

void Engine::RunStarts() {
    auto pending = std::move(pendingStart_);
    pendingStart_.clear();
    std::vector<ObjectId> ids;
    ids.reserve(pending.size());
    for (Component* c : pending) ids.push_back(c->Id());
    for (ObjectId id : ids) {
        auto* c = static_cast<Component*>(Object::Find(id));
        if (!c || c->started_ || c->IsQueuedForDestruction()) continue;
        if (!c->onEnableCalled_) continue;  // disabled before its first frame: Start waits
        c->started_ = true;
        c->Start();
    }
}

void Engine::RunUpdates() {
    // Components created during this loop wait for the next frame (and their Start).
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c->started_ && c->onEnableCalled_ && !c->IsQueuedForDestruction()) c->Update();
    }
}

void Engine::RunLateUpdates() {
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c->started_ && c->onEnableCalled_ && !c->IsQueuedForDestruction()) c->LateUpdate();
    }
}

RoutineId Engine::StartRoutine(Component& owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) return 0;
    if (!owner.ObjectActive()) {
        // It would run on a deactivated object, which a routine never outlives.
        Log::Error("A routine cannot start on the inactive object " + owner.gameObject().name());
        handle.destroy();
        return 0;
    }
    const RoutineId id = nextRoutineId_++;
    routines_.push_back({id, owner.Id(), handle});
    ResumeRoutine(routines_.size() - 1);
    return id;
}

void Engine::ResumeRoutine(size_t index) {
    Routine::Handle handle = routines_[index].handle;
    const RoutineId id = routines_[index].id;
    routines_[index].running = true;
    handle.resume();
    // The routine may have started others, which can move the list; find it again.
    auto it = std::find_if(routines_.begin(), routines_.end(),
                           [id](const RoutineEntry& e) { return e.id == id; });
    if (it == routines_.end()) {
        handle.destroy();  // the engine was reset from inside it
        return;
    }
    it->running = false;
    if (it->stopRequested || handle.done()) EndRoutine(*it);
}

void Engine::EndRoutine(RoutineEntry& entry) {
    if (!entry.handle) return;
    if (entry.running) {
        // Its frame is executing: destroy it once it has suspended or returned.
        entry.stopRequested = true;
        return;
    }
    entry.handle.destroy();
    entry.handle = {};
}

void Engine::StopRoutine(RoutineId id) {
    for (auto& entry : routines_) {
        if (entry.id == id) EndRoutine(entry);
    }
}

void Engine::StopRoutinesOf(ObjectId owner) {
    for (auto& entry : routines_) {
        if (entry.owner == owner) EndRoutine(entry);
    }
}

size_t Engine::RunningRoutineCount() const {
    return static_cast<size_t>(
        std::count_if(routines_.begin(), routines_.end(),
                      [](const RoutineEntry& e) { return e.handle && !e.stopRequested; }));
}

void Engine::RunRoutines() {
    const size_t count = routines_.size();
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        RoutineEntry& entry = routines_[i];
        if (!entry.handle) continue;
        if (!Object::Find(entry.owner)) {
            EndRoutine(entry);
            continue;
        }
        if (entry.handle.promise().ReadyToResume()) ResumeRoutine(i);
    }
    std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });
}

void Engine::AddInvoke(Component& owner, std::string name, double delay, double interval,
                       std::function<void()> call) {
    invokes_.push_back({owner.Id(), std::move(name), Time::time() + std::max(0.0, delay), 0,
                        interval, std::move(call), false});
}

void Engine::CancelInvokes(ObjectId owner, std::string_view name, bool allNames) {
    for (auto& entry : invokes_) {
        if (entry.owner == owner && (allNames || entry.name == name)) entry.cancelled = true;
    }
}

bool Engine::IsInvoking(ObjectId owner, std::string_view name) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const InvokeEntry& e) {
        return !e.cancelled && e.owner == owner && e.name == name;
    });
}

void Engine::InvokeEntry::SkipPast(double now) {
    if (interval <= 0) return;
    intervalsPassed =
        static_cast<int64_t>(std::floor((now - firstAt + kTimeEpsilon) / interval)) + 1;
}

void Engine::RunInvokes() {
    const double now = Time::time();
    const size_t count = invokes_.size();
    for (size_t i = 0; i < count; ++i) {
        if (invokes_[i].cancelled) continue;
        auto* owner = static_cast<Component*>(Object::Find(invokes_[i].owner));
        if (!owner) {
            invokes_[i].cancelled = true;
            continue;
        }
        InvokeEntry& entry = invokes_[i];
        if (now + kTimeEpsilon < entry.DueAt()) continue;
        // Copy the call: it may add invokes, which can move the list.
        auto call = entry.call;
        if (entry.interval < 0) {
            entry.cancelled = true;
        } else {
            entry.SkipPast(now);
        }
        if (call) call();
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
}

void Engine::Destroy(GameObject* object) {
    if (!object || object->destroying_ || object->destroyQueued_) return;
    object->destroyQueued_ = true;
    destroyQueue_.push_back(object->Id());
}

void Engine::Destroy(Component* component) {
    if (!component) return;
    if (dynamic_cast<Transform*>(component)) {
        Log::Error("A Transform cannot be destroyed on its own; destroy its object instead");
        return;
    }
    component->destroyQueued_ = true;
    componentDestroyQueue_.push_back(component->Id());
}

void Engine::KeepAcrossScenes(GameObject* object) {
    if (!object) return;
    object->transform().root()->gameObject().keepAcrossScenes_ = true;
}

// Runs the end-of-life hooks of a subtree and unlinks it from its parent. Memory is freed
// by the caller, after every handle of the frame's destroyed objects has gone stale.
void Engine::TearDown(GameObject* object) {
    if (object->destroying_) return;
    std::vector<GameObject*> subtree{object};
    for (size_t i = 0; i < subtree.size(); ++i) {
        subtree[i]->destroying_ = true;
        for (Transform* child : subtree[i]->transform().children()) {
            subtree.push_back(&child->gameObject());
        }
    }
    for (GameObject* o : subtree) {
        for (auto& c : o->components_) {
            if (c->onEnableCalled_) {
                c->onEnableCalled_ = false;
                c->OnDisable();
            }
        }
    }
    for (GameObject* o : subtree) {
        for (auto& c : o->components_) {
            c->destroying_ = true;
            if (c->awoken_) c->OnDestroy();
        }
    }
    DetachFromParent(*object);
}

void Engine::DetachFromParent(GameObject& object) {
    Transform& transform = object.transform();
    if (!transform.parent_) return;
    std::erase(transform.parent_->children_, &transform);
    transform.parent_ = nullptr;
}

void Engine::ProcessDestruction() {
    if (destroyQueue_.empty() && componentDestroyQueue_.empty()) return;
    // OnDestroy may destroy more; keep going until the queues are empty.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        auto componentQueue = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (ObjectId id : componentQueue) {
            auto* c = static_cast<Component*>(Object::Find(id));
            if (!c || c->destroying_) continue;
            if (c->onEnableCalled_) {
                c->onEnableCalled_ = false;
                c->OnDisable();
            }
            c->destroying_ = true;
            if (c->awoken_) c->OnDestroy();
        }
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (ObjectId id : queue) {
            if (auto* object = static_cast<GameObject*>(Object::Find(id))) TearDown(object);
        }
    }
    std::erase_if(components_, [](Component* c) { return c->destroying_; });
    ComponentIndex::EraseIf([](Component* c) { return c->destroying_; });
    std::erase_if(pendingStart_, [](Component* c) { return c->destroying_; });
    for (auto& object : objects_) {
        if (object->destroying_) {
            // A hook may have moved it under a live parent, which must not keep it.
            Transform* parent = object->transform().parent();
            if (parent && !parent->gameObject().destroying_) DetachFromParent(*object);
            continue;
        }
        auto& list = object->components_;
        std::erase_if(list, [](const std::unique_ptr<Component>& c) { return c->destroying_; });
    }
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroying_; });
}

std::vector<GameObject*> Engine::RootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& object : objects_) {
        if (!object->destroying_ && !object->transform().parent()) roots.push_back(object.get());
    }
    return roots;
}

GameObject* Engine::FindObject(std::string_view name) const {
    for (const auto& object : objects_) {
        if (!object->destroying_ && object->name() == name) return object.get();
    }
    return nullptr;
}

void Engine::UnloadSceneObjects() {
    for (GameObject* root : RootObjects()) {
        if (!root->keepAcrossScenes_) Destroy(root);
    }
    // What the scene's hooks create as it goes belongs to the scene.
    unloadingScene_ = true;
    ProcessDestruction();
    unloadingScene_ = false;
}

bool Engine::LoadSceneNow(std::string_view name) {
    if (!sceneLoader_) {
        Log::Error("No scene loader is set; cannot load scene " + std::string(name));
        return false;
    }
    const SceneBuilder build = sceneLoader_(name);
    if (!build) return false;
    UnloadSceneObjects();
    build();
    activeScene_ = std::string(name);
    if (!firstSceneLoaded_) {
        firstSceneLoaded_ = true;
        auto hooks = std::move(afterFirstScene_);
        afterFirstScene_.clear();
        for (auto& hook : hooks) hook();
    }
    return true;
}

void Engine::AfterFirstSceneLoaded(std::function<void()> hook) {
    afterFirstScene_.push_back(std::move(hook));
}

void Engine::ProcessSceneSwitch() {
    if (pendingScene_.empty()) return;
    const std::string name = std::exchange(pendingScene_, {});
    LoadSceneNow(name);
}

}  // namespace hg
