#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/core/ComponentIndex.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace hg {

// Never destroyed: components' destructors reach the engine, and a static engine could be
// torn down before them at exit. A clean exit calls Shutdown instead.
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
    scheduler_.RunRoutines();
    scheduler_.RunInvokes(Time::time());
    RunSystems(FrameStage::Tweens);
    RunLateUpdates();
    RunSystems(FrameStage::Physics);
    ProcessDestruction();
    ProcessSceneSwitch();
    RunSystems(FrameStage::Draw);
}

void Engine::Shutdown() {
    scheduler_.Clear();
    for (GameObject* root : RootObjects()) destruction_.TearDown(root);
    // Destroying an object frees its children's memory only through the flat list below.
    ComponentIndex::Clear();
    objects_.clear();
    components_.clear();
    pendingStart_.clear();
    inBuild_.clear();
    waking_.clear();
    destruction_.Clear();
    buildDepth_ = 0;
    scenes_.Clear();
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

GameObject* Engine::CreateObject(std::string name, Transform* parent, size_t components) {
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* created = object.get();
    created->components_.reserve(1 + components);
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
    return scenes_.Unloading();
}

void Engine::RegisterComponent(Component* component) {
    if (component->gameObject().IsBeingDestroyed()) {
        // Added to an object in teardown: freed with it, never in the frame's lists.
        component->destroying_ = true;
        return;
    }
    // A transform has no frame hooks (its class is final), and every object has one: leaving
    // them out halves the lists each frame walks.
    if (!IsTransform(*component)) components_.push_back(component);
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
    // Ids, not pointers: a component's Awake may destroy other built objects, so each one is
    // looked up again. An Awake that builds in turn wakes its own objects on the tail of the
    // same list and cuts it back, so the list keeps its capacity from one build to the next.
    const size_t first = waking_.size();
    for (Component* c : inBuild_) {
        c->inBuild_ = false;
        waking_.push_back(c->Id());
    }
    inBuild_.clear();
    const size_t last = waking_.size();
    for (size_t i = first; i < last; ++i) {
        if (auto* c = static_cast<Component*>(Object::Find(waking_[i]))) c->RefreshActivation();
    }
    waking_.resize(first);
}

bool Engine::IsTransform(const Component& component) {
    return &component == component.gameObject().transform_;
}

bool Engine::Doomed(const Component& component) const {
    return destruction_.AnyQueued() && component.IsQueuedForDestruction();
}

void Engine::RunStarts() {
    // Ids, as a Start may destroy what starts after it; what a Start enables waits for the next
    // frame. Both lists are kept, with their capacity.
    starting_.clear();
    for (Component* c : pendingStart_) starting_.push_back(c->Id());
    pendingStart_.clear();
    for (ObjectId id : starting_) {
        auto* c = static_cast<Component*>(Object::Find(id));
        if (!c || c->started_ || Doomed(*c)) continue;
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
        if (!c->updateIsEmpty_ && c->started_ && c->onEnableCalled_ && !Doomed(*c)) c->Update();
    }
}

void Engine::RunLateUpdates() {
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (!c->lateUpdateIsEmpty_ && c->started_ && c->onEnableCalled_ && !Doomed(*c)) {
            c->LateUpdate();
        }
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
    return scheduler_.StartRoutine(owner.Id(), handle);
}

void Engine::StopRoutine(RoutineId id) {
    scheduler_.StopRoutine(id);
}

void Engine::StopRoutinesOf(ObjectId owner) {
    scheduler_.StopRoutinesOf(owner);
}

size_t Engine::RunningRoutineCount() const {
    return scheduler_.RunningRoutineCount();
}

void Engine::AddInvoke(Component& owner, std::string name, double delay, double interval,
                       std::function<void()> call) {
    scheduler_.AddInvoke(owner.Id(), std::move(name), Time::time() + std::max(0.0, delay), interval,
                         std::move(call));
}

void Engine::CancelInvokes(ObjectId owner, std::string_view name, bool allNames) {
    scheduler_.CancelInvokes(owner, name, allNames);
}

bool Engine::IsInvoking(ObjectId owner, std::string_view name) const {
    return scheduler_.IsInvoking(owner, name);
}

void Engine::Destroy(GameObject* object) {
    destruction_.Queue(object);
}

void Engine::Destroy(Component* component) {
    destruction_.Queue(component);
}

void Engine::KeepAcrossScenes(GameObject* object) {
    if (!object) return;
    object->transform().root()->gameObject().keepAcrossScenes_ = true;
}

void Engine::ProcessDestruction() {
    if (!destruction_.RunQueued()) return;
    std::erase_if(components_, [](Component* c) { return c->destroying_; });
    ComponentIndex::EraseIf([](Component* c) { return c->destroying_; });
    std::erase_if(pendingStart_, [](Component* c) { return c->destroying_; });
    Destruction::Free(objects_);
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
    ProcessDestruction();
}

bool Engine::LoadSceneNow(std::string_view name) {
    return scenes_.Load(name, [this]() { UnloadSceneObjects(); });
}

void Engine::ProcessSceneSwitch() {
    const std::string name = scenes_.TakeRequest();
    if (!name.empty()) LoadSceneNow(name);
}

}  // namespace hg
