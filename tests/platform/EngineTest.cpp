/*
 * Drives the shared engine frame by frame and checks object lifetime, hook order, transforms,
 * scene switches and clocks. Recorder components append "object.Hook" to the list gHooks points
 * at, so a test sets the pointer, runs frames of a fixed length, clears the pointer and compares
 * the list. The fixture resets the engine around each test, since all of them use the same one.
 * The later parts are tables: a row carries a function that a hook runs on its own Recorder, and
 * one test body serves all rows of its table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Time.h"

namespace hg {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class EngineTest : public testing::Test {
  protected:
    void SetUp() override { Engine::Get().ResetForTest(); }
    // Objects a test leaves behind are torn down here, after its locals are gone, and their hooks
    // may still run. That is why gHooks has to be null again by the end of the test body.
    void TearDown() override { Engine::Get().ResetForTest(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Get().Frame(kFrame);
    }
};

// Null turns recording off. Otherwise it points at a vector local to the running test and must not
// outlive it.
std::vector<std::string>* gHooks = nullptr;

class Recorder : public Component {
  public:
    // What a case makes a hook do once it has noted itself.
    using Action = std::function<void(Recorder&)>;
    // An empty action does nothing. An action has to be set before its hook runs, which for
    // onAwake means inside a BuildScope or while the object is inactive.
    Action onAwake;
    Action onDisable;
    Action onDestroy;

    void Awake() override { Note("Awake", onAwake); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable", onDisable); }
    void OnDestroy() override { Note("OnDestroy", onDestroy); }

  private:
    void Note(const char* hook, const Action& action = nullptr) {
        // The entry is written before the action runs, so whatever hooks the action sets off
        // appear after it in the list.
        if (gHooks) gHooks->push_back(gameObject().name() + "." + hook);
        if (action) action(*this);
    }
};

// Rows of a table are named by their case's name.
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& param) {
    // GoogleTest makes this part of the test's name, so within a suite it must be unique and hold
    // only letters, digits and underscores.
    return param.param.name;
}

// Outside a BuildScope, on an active object, the new Recorder has already woken when this returns,
// so setting its onAwake then has no effect.
GameObject* CreateRecorded(std::string name, Transform* parent = nullptr) {
    GameObject* object = GameObject::Create(std::move(name), parent);
    object->AddComponent<Recorder>();
    return object;
}

std::vector<std::string> LiveObjectNames() {
    std::vector<std::string> names;
    // The names keep the engine's own list order. Tests compare the whole vector, so a changed
    // order fails them just as a missing object does.
    for (const auto& object : Engine::Get().Objects()) names.push_back(object->name());
    return names;
}

size_t Count(const std::vector<std::string>& hooks, const std::string& hook) {
    return static_cast<size_t>(std::count(hooks.begin(), hooks.end(), hook));
}

// Every object named that is no longer alive closed each hook it opened: OnDestroy for
// Awake, OnDisable for OnEnable.
void ExpectLivesClosed(const std::vector<std::string>& hooks,
                       const std::vector<std::string>& names) {
    // Living objects are skipped because their closing hooks are not due yet. Only counts are
    // compared: a name that never appeared passes with 0 against 0, and several Recorders under
    // one name are added up, so one list of names can serve every row of a table.
    const std::vector<std::string> alive = LiveObjectNames();
    for (const std::string& name : names) {
        if (std::find(alive.begin(), alive.end(), name) != alive.end()) continue;
        EXPECT_EQ(Count(hooks, name + ".Awake"), Count(hooks, name + ".OnDestroy")) << name;
        EXPECT_EQ(Count(hooks, name + ".OnEnable"), Count(hooks, name + ".OnDisable")) << name;
    }
}

TEST_F(EngineTest, HooksRunInLifeOrder) {
    std::vector<std::string> hooks;
    gHooks = &hooks;
    GameObject* object = GameObject::Create("r");
    object->AddComponent<Recorder>();
    Frames(1);
    // Destroy only queues the object. The next frame gives it no second Update, just OnDisable and
    // OnDestroy, which is why each hook appears once below.
    Destroy(object);
    Frames(1);
    gHooks = nullptr;
    EXPECT_EQ(hooks, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update",
                                               "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(EngineTest, DestroyedObjectReadsAsNoneFromTheEndOfTheFrame) {
    GameObject* object = GameObject::Create("a");
    Ref<GameObject> ref = object;
    // A handle to the object's transform has to go empty together with the handle to the object
    // itself.
    Ref<Transform> transformRef = &object->transform();
    Destroy(object);
    EXPECT_TRUE(ref) << "still there until the frame ends";
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(transformRef);
    // A new object reusing the slot must not revive the old handle.
    GameObject::Create("b");
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace hg

namespace hg {
namespace {

class Spawner : public Component {
  public:
    std::vector<std::string>* hooks = nullptr;
    void Update() override {
        // Without this the second frame would create another "late" object and mix its Awake and
        // OnEnable into the list being compared.
        if (spawned) return;
        spawned = true;
        // Created mid-frame: its Start and first Update belong to the next frame.
        GameObject::Create("late")->AddComponent<Recorder>();
    }
    bool spawned = false;
};

TEST_F(EngineTest, ObjectCreatedDuringAFrameStartsInTheNextFrame) {
    std::vector<std::string> hooks;
    gHooks = &hooks;
    GameObject::Create("spawner")->AddComponent<Spawner>();
    Frames(1);
    // Waking is not put off when an object is created mid-frame; only Start and the updates wait
    // for the next frame.
    EXPECT_EQ(hooks, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    hooks.clear();
    Frames(1);
    gHooks = nullptr;
    EXPECT_EQ(hooks, (std::vector<std::string>{"late.Start", "late.Update", "late.LateUpdate"}));
}

TEST_F(EngineTest, ObjectDestroyedDuringUpdateGetsNoLateUpdateAndGoesAtTheEndOfTheFrame) {
    std::vector<std::string> hooks;
    gHooks = &hooks;
    GameObject* victim = GameObject::Create("v");
    victim->AddComponent<Recorder>();
    Frames(1);
    hooks.clear();

    // The victim was created first, so its Update has already run when this one queues it. Its
    // LateUpdate in the same frame is what must not happen.
    struct Killer : Component {
        Ref<GameObject> target;
        void Update() override { Destroy(target.Get()); }
    };
    GameObject::Create("killer")->AddComponent<Killer>()->target = victim;
    Frames(1);
    gHooks = nullptr;
    EXPECT_EQ(hooks, (std::vector<std::string>{"v.Update", "v.OnDisable", "v.OnDestroy"}));
}

TEST_F(EngineTest, DisablingAndReactivatingRunsTheHooksOnce) {
    std::vector<std::string> hooks;
    gHooks = &hooks;
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("r", &parent->transform());
    child->AddComponent<Recorder>();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    child->SetActive(false);  // already inactive in the hierarchy: no second OnDisable
    // The parent is still inactive, so setting the child's own flag enables nothing yet. The
    // second OnEnable comes from activating the parent.
    child->SetActive(true);
    parent->SetActive(true);
    gHooks = nullptr;
    EXPECT_EQ(hooks,
              (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.OnDisable", "r.OnEnable"}));
}

TEST_F(EngineTest, ComponentOnInactiveObjectWakesWhenActivated) {
    std::vector<std::string> hooks;
    gHooks = &hooks;
    GameObject* object = GameObject::Create("r");
    object->SetActive(false);
    object->AddComponent<Recorder>();
    // Adding a component to an inactive object holds back Awake as well as OnEnable; both run
    // inside the later SetActive(true).
    EXPECT_TRUE(hooks.empty());
    object->SetActive(true);
    gHooks = nullptr;
    EXPECT_EQ(hooks, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST_F(EngineTest, BuildDefersAwakeUntilEveryFieldIsSet) {
    struct Reader : Component {
        // Starts at -1 rather than 0, so an Awake that has not run can be told from one that ran
        // too early and read the default value.
        int seenAtAwake = -1;
        int value = 0;
        void Awake() override { seenAtAwake = value; }
    };
    Reader* reader;
    {
        // The end of this scope is what wakes the component, so the value 7 set inside it is in
        // place by then.
        BuildScope build;
        reader = GameObject::Create("built")->AddComponent<Reader>();
        reader->value = 7;
        EXPECT_EQ(reader->seenAtAwake, -1);
    }
    EXPECT_EQ(reader->seenAtAwake, 7);
}

// An Awake that builds (a component instantiating a template) wakes what it built at once, and
// the outer build goes on waking its own objects afterwards.
TEST_F(EngineTest, ABuildInsideAnAwakeWakesItsOwnObjectsAndTheOuterOnesAfter) {
    std::vector<std::string> hooks;
    gHooks = &hooks;
    for (int round = 0; round < 2; ++round) {  // the second reuses what the first kept
        // Objects from the first round are still alive but have already woken, so the second
        // round's list gets Awake entries from its new objects only.
        hooks.clear();
        {
            BuildScope build;
            auto* first = CreateRecorded("first")->GetComponent<Recorder>();
            CreateRecorded("second");
            CreateRecorded("last");
            // Can still be set here because the outer scope holds back Awake. The inner scope
            // closes when the lambda returns, which wakes inner1 and inner2 before the outer build
            // reaches "second".
            first->onAwake = [](Recorder&) {
                BuildScope inner;
                CreateRecorded("inner1");
                CreateRecorded("inner2");
            };
        }
        // OnEnable entries are dropped, as the test is about the order of waking alone.
        const std::vector<std::string> awakes = [&] {
            std::vector<std::string> names;
            for (const std::string& hook : hooks) {
                if (hook.ends_with(".Awake")) names.push_back(hook);
            }
            return names;
        }();
        EXPECT_EQ(awakes, (std::vector<std::string>{"first.Awake", "inner1.Awake", "inner2.Awake",
                                                    "second.Awake", "last.Awake"}))
            << "round " << round;
        Frames(1);
    }
    gHooks = nullptr;
}

TEST_F(EngineTest, TransformKeepsWorldPoseWhenReparented) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform().localPosition = {2, 1, 0};
    parent->transform().localRotation = 90;
    parent->transform().localScale = {2, 2, 1};
    GameObject* child = GameObject::Create("child", &parent->transform());
    child->transform().localPosition = {1, 0, 0};
    // The child's local (1, 0) is scaled by 2 to (2, 0), turned 90 degrees to (0, 2) and moved by
    // (2, 1), which gives (2, 3).
    const Vector3 world = child->transform().position();
    EXPECT_NEAR(world.x, 2, 1e-5);
    EXPECT_NEAR(world.y, 3, 1e-5);
    // Without a parent the local values are the world values, so the position, the rotation of 90
    // and the scale of 2 once inherited must now be stored in the child itself.
    child->transform().SetParent(nullptr);
    EXPECT_NEAR(child->transform().localPosition.x, 2, 1e-5);
    EXPECT_NEAR(child->transform().localPosition.y, 3, 1e-5);
    EXPECT_NEAR(child->transform().localRotation, 90, 1e-5);
    EXPECT_NEAR(child->transform().localScale.x, 2, 1e-5);
}

TEST_F(EngineTest, ChildrenDestroyedInOneFrameLeaveTheirSiblingsInOrder) {
    GameObject* parent = GameObject::Create("parent");
    std::vector<GameObject*> children;
    for (int i = 0; i < 6; ++i) {
        children.push_back(GameObject::Create("child" + std::to_string(i), &parent->transform()));
    }
    // Never destroyed by name: it has to go because child3 above it does.
    GameObject::Create("grandchild", &children[3]->transform());
    GameObject* doomedParent = GameObject::Create("doomed parent");
    GameObject* doomedChild = GameObject::Create("doomed child", &doomedParent->transform());
    Frames(1);
    // The order is neither rising nor falling, and 3 and 4 are neighbours, so removal that relied
    // on outdated positions would drop or reorder a sibling.
    for (const int i : {4, 1, 3}) Destroy(children[static_cast<size_t>(i)]);
    // Queued ahead of its own parent, so this child is due both by itself and as part of the
    // parent's subtree; it must be taken down without upsetting the rest.
    Destroy(doomedChild);
    Destroy(doomedParent);
    Frames(1);
    std::vector<std::string> left;
    for (const Transform* child : parent->transform().children()) {
        left.push_back(child->gameObject().name());
        EXPECT_EQ(child->parent(), &parent->transform());
    }
    EXPECT_EQ(left, (std::vector<std::string>{"child0", "child2", "child5"}));
    EXPECT_EQ(LiveObjectNames(),
              (std::vector<std::string>{"parent", "child0", "child2", "child5"}));
}

TEST_F(EngineTest, FindChildSearchesDescendantsByName) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", &root->transform());
    GameObject* deep = GameObject::Create("Center", &a->transform());
    EXPECT_EQ(root->FindChild("Center"), deep);
    EXPECT_EQ(root->transform().Find("Center"), nullptr) << "Find looks at direct children only";
    EXPECT_EQ(root->FindChild("missing"), nullptr);
}

// Depth first, the object's own first; an inactive object hides its whole subtree unless
// inactive ones are asked for, and nothing is found below an inactive ancestor.
TEST_F(EngineTest, ComponentsInChildrenSkipInactiveSubtreesInTreeOrder) {
    // The tree is root with off and on; off holds underOff; on holds offDeep and onDeep; offDeep
    // holds underOffDeep. Only off and offDeep are switched off themselves.
    GameObject* root = CreateRecorded("root");
    GameObject* off = CreateRecorded("off", &root->transform());
    CreateRecorded("underOff", &off->transform());
    GameObject* on = CreateRecorded("on", &root->transform());
    GameObject* offDeep = CreateRecorded("offDeep", &on->transform());
    CreateRecorded("underOffDeep", &offDeep->transform());
    CreateRecorded("onDeep", &on->transform());
    off->SetActive(false);
    offDeep->SetActive(false);
    const auto names = [](const std::vector<Recorder*>& found) {
        std::vector<std::string> out;
        for (const Recorder* r : found) out.push_back(r->gameObject().name());
        return out;
    };
    EXPECT_EQ(names(root->GetComponentsInChildren<Recorder>()),
              (std::vector<std::string>{"root", "on", "onDeep"}));
    EXPECT_EQ(names(root->GetComponentsInChildren<Recorder>(true)),
              (std::vector<std::string>{"root", "off", "underOff", "on", "offDeep", "underOffDeep",
                                        "onDeep"}));
    // underOffDeep has its own flag on, yet a search starting right at it finds nothing, because
    // offDeep above it is inactive.
    EXPECT_TRUE(offDeep->transform()
                    .children()
                    .front()
                    ->gameObject()
                    .GetComponentsInChildren<Recorder>()
                    .empty());
    std::vector<std::string> visited;
    // The visiting form must skip the same inactive subtrees as the collecting one: offDeep and
    // what lies below it are left out.
    on->ForEachComponentInChildren<Recorder>(
        [&](Recorder* r) { visited.push_back(r->gameObject().name()); });
    EXPECT_EQ(visited, (std::vector<std::string>{"on", "onDeep"}));
}

TEST_F(EngineTest, KeptObjectsSurviveASceneSwitch) {
    std::vector<std::string> loaded;
    Engine::Get().SetSceneLoader([&](std::string_view name) -> Engine::SceneBuilder {
        // A null builder is how a loader refuses a scene.
        if (name == "refused") return nullptr;
        // The builder is run after the loader has returned, so it keeps its own copy of the name
        // instead of the string_view.
        return [&loaded, scene = std::string(name)] {
            loaded.push_back(scene);
            GameObject::Create(scene + "-object");
        };
    });
    int hookCalls = 0;
    Scenes::AfterFirstSceneLoaded([&] { ++hookCalls; });
    ASSERT_TRUE(Engine::Get().LoadSceneNow("first"));
    GameObject* keeper = GameObject::Create("keeper");
    GameObject* keptChild = GameObject::Create("kept-child", &keeper->transform());
    KeepAcrossScenes(keptChild);  // keeps its whole root
    Scenes::Load("second");
    EXPECT_EQ(Scenes::ActiveName(), "first") << "switches at the end of the frame";
    Frames(1);
    EXPECT_EQ(Scenes::ActiveName(), "second");
    EXPECT_EQ(Engine::Get().FindObject("first-object"), nullptr);
    EXPECT_NE(Engine::Get().FindObject("keeper"), nullptr);
    EXPECT_NE(Engine::Get().FindObject("second-object"), nullptr);
    // Two scenes have been loaded by now, but the callback belongs to the first load alone.
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(loaded, (std::vector<std::string>{"first", "second"}));

    // A scene that is refused leaves the current one standing.
    Scenes::Load("refused");
    Frames(1);
    EXPECT_EQ(Scenes::ActiveName(), "second");
    EXPECT_NE(Engine::Get().FindObject("second-object"), nullptr);
}

}  // namespace
}  // namespace hg

// --- What a dying object's hooks create goes with it ---------------------------------------

namespace hg {
namespace {

enum class Hook { OnDisable, OnDestroy };

struct GrowCase {
    const char* name;
    bool onChild;  // the hook of "kid", the child of "dying", instead of "dying" itself
    Hook hook;
    // Runs inside the chosen hook, with the Recorder of the object being torn down as its
    // argument.
    Recorder::Action grow;
    std::vector<std::string> survivors;
};

class TeardownThatGrows : public EngineTest, public testing::WithParamInterface<GrowCase> {};

TEST_P(TeardownThatGrows, WhatIsCreatedUnderOrAddedToADyingObjectGoesWithIt) {
    const GrowCase& c = GetParam();
    std::vector<std::string> hooks;
    gHooks = &hooks;
    GameObject* dying = CreateRecorded("dying");
    GameObject* kid = CreateRecorded("kid", &dying->transform());
    GameObject* bystander = CreateRecorded("bystander");
    // Each object has a single Recorder at this point, so GetComponent finds the one to hook. The
    // action is in place long before Destroy is called.
    auto* hooked = (c.onChild ? kid : dying)->GetComponent<Recorder>();
    (c.hook == Hook::OnDisable ? hooked->onDisable : hooked->onDestroy) = c.grow;
    Frames(1);
    Destroy(dying);
    Frames(3);  // the next frames' updates reach everything still listed
    gHooks = nullptr;
    EXPECT_EQ(LiveObjectNames(), c.survivors);
    // One row moves the bystander under the dying object, and then it is gone too, so the pointer
    // may be used only while the engine still lists the object.
    if (Engine::Get().FindObject("bystander")) {
        // Catches a kid that was moved here and then destroyed but left behind in the list of
        // children.
        EXPECT_EQ(bystander->transform().childCount(), 0);
    }
    ExpectLivesClosed(hooks, {"dying", "kid", "grown", "bystander"});
}

// The new Recorder carries no action, so the growth stops after one generation.
void GrowChild(Recorder& self) {
    CreateRecorded("grown", &self.transform());
}

void BuildChild(Recorder& self) {
    BuildScope build;  // the path a template takes
    // The scope closes as this function returns, so the new object's waking is settled while its
    // parent's hook is still running.
    CreateRecorded("grown", &self.transform());
}

void AddComponent(Recorder& self) {
    // The second Recorder reports under the same object name, so its hooks are counted together
    // with those of the first.
    self.gameObject().AddComponent<Recorder>();
}

void AdoptBystander(Recorder& self) {
    // Puts a live object that nobody destroyed under the dying one; it is expected to go as well,
    // leaving no survivors.
    Engine::Get().FindObject("bystander")->transform().SetParent(&self.transform());
}

void MoveKidToBystander(Recorder& self) {
    // Find sees direct children only, so this works just when the hook belongs to "dying", the
    // parent of "kid". The move must not save the kid, which was already going with its parent.
    self.transform().Find("kid")->SetParent(&Engine::Get().FindObject("bystander")->transform());
}

INSTANTIATE_TEST_SUITE_P(
    Engine, TeardownThatGrows,
    testing::Values(
        GrowCase{"ChildCreatedInOnDestroy", false, Hook::OnDestroy, GrowChild, {"bystander"}},
        GrowCase{"ChildCreatedInOnDisable", false, Hook::OnDisable, GrowChild, {"bystander"}},
        GrowCase{"ChildBuiltInOnDestroy", false, Hook::OnDestroy, BuildChild, {"bystander"}},
        GrowCase{"GrandchildCreatedInOnDestroy", true, Hook::OnDestroy, GrowChild, {"bystander"}},
        GrowCase{"ComponentAddedInOnDestroy", false, Hook::OnDestroy, AddComponent, {"bystander"}},
        GrowCase{"ComponentAddedInOnDisable", false, Hook::OnDisable, AddComponent, {"bystander"}},
        GrowCase{"LiveObjectMovedUnderInOnDestroy", false, Hook::OnDestroy, AdoptBystander, {}},
        GrowCase{"DyingChildMovedOutInOnDestroy",
                 false,
                 Hook::OnDestroy,
                 MoveKidToBystander,
                 {"bystander"}}),
    CaseName<GrowCase>);

// --- Awake that turns its component off -----------------------------------------------------

struct TurnOffCase {
    const char* name;
    bool inBuild;  // woken by the end of a build; otherwise by activating its object
    // Used as onAwake. turnOn has to undo the same switch, or the component would stay off and the
    // second half of the test could not pass.
    Recorder::Action turnOff;
    Recorder::Action turnOn;
};

class AwakeThatTurnsOff : public EngineTest, public testing::WithParamInterface<TurnOffCase> {};

TEST_P(AwakeThatTurnsOff, StateIsReadAgainAfterAwake) {
    const TurnOffCase& c = GetParam();
    std::vector<std::string> hooks;
    gHooks = &hooks;
    GameObject* parent = GameObject::Create("parent");
    Recorder* r = nullptr;
    // Both branches get onAwake set before Awake can run: a build holds it back until the scope
    // ends, and an inactive parent until it is activated.
    if (c.inBuild) {
        BuildScope build;
        r = CreateRecorded("r", &parent->transform())->GetComponent<Recorder>();
        r->onAwake = c.turnOff;
    } else {
        parent->SetActive(false);
        r = CreateRecorded("r", &parent->transform())->GetComponent<Recorder>();
        r->onAwake = c.turnOff;
        parent->SetActive(true);
    }
    Frames(3);
    // Three frames pass with nothing but Awake. OnEnable is withheld because Awake switched the
    // component off, and with no OnEnable there must be no OnDisable.
    EXPECT_EQ(hooks, (std::vector<std::string>{"r.Awake"}));
    EXPECT_FALSE(r->isActiveAndEnabled());
    // Switching on later brings OnEnable but no second Awake, and Start then comes with the next
    // frame.
    c.turnOn(*r);
    Frames(1);
    gHooks = nullptr;
    EXPECT_EQ(hooks, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update",
                                               "r.LateUpdate"}));
}

void DeactivateObject(Recorder& r) {
    r.gameObject().SetActive(false);
}
void ActivateObject(Recorder& r) {
    r.gameObject().SetActive(true);
}
void DisableSelf(Recorder& r) {
    // Switches off the component alone; its object stays active.
    r.SetEnabled(false);
}
void EnableSelf(Recorder& r) {
    r.SetEnabled(true);
}
void DeactivateParent(Recorder& r) {
    // Leaves the flags of the component and of its object on, so the engine has to look at the
    // ancestors again after Awake.
    r.transform().parent()->gameObject().SetActive(false);
}
void ActivateParent(Recorder& r) {
    r.transform().parent()->gameObject().SetActive(true);
}

// Each switch is tried with both ways of waking. In the last row Awake deactivates the parent
// while that same parent's SetActive(true) is still running.
INSTANTIATE_TEST_SUITE_P(
    Engine, AwakeThatTurnsOff,
    testing::Values(
        TurnOffCase{"DeactivatesItsObjectInABuild", true, DeactivateObject, ActivateObject},
        TurnOffCase{"DeactivatesItsObjectOnActivation", false, DeactivateObject, ActivateObject},
        TurnOffCase{"DisablesItselfInABuild", true, DisableSelf, EnableSelf},
        TurnOffCase{"DisablesItselfOnActivation", false, DisableSelf, EnableSelf},
        TurnOffCase{"DeactivatesItsParentInABuild", true, DeactivateParent, ActivateParent},
        TurnOffCase{"DeactivatesItsParentOnActivation", false, DeactivateParent, ActivateParent}),
    CaseName<TurnOffCase>);

// --- Queued for destruction: no further Start or Update -------------------------------------

struct Manager : Recorder {
    // Shared by all rows of the table and not part of the engine's reset in the fixture, so the
    // test empties it itself.
    static inline Ref<Manager> instance;
};

void ClaimManager(Recorder& r) {
    // The downcast holds only because this action is given to Manager components and to no plain
    // Recorder.
    ClaimSingleInstance(Manager::instance, static_cast<Manager*>(&r));
}
void DestroyOwnObject(Recorder& r) {
    Destroy(&r.gameObject());
}
void DestroySelf(Recorder& r) {
    // Destroys the component and leaves its object, which is why "second" is among the survivors
    // in that row.
    Destroy(&r);
}

struct QueuedCase {
    const char* name;
    Recorder::Action onAwake;
    std::vector<std::string> survivors;
};

class QueuedForDestruction : public EngineTest, public testing::WithParamInterface<QueuedCase> {};

TEST_P(QueuedForDestruction, GetsNoStartOrUpdate) {
    Manager::instance.Reset();
    {
        // The build holds back Awake until onAwake is set; otherwise the first Manager would wake
        // without claiming the instance.
        BuildScope build;
        GameObject::Create("first")->AddComponent<Manager>()->onAwake = ClaimManager;
    }
    // Recording starts after this frame, so the first object's waking and Start stay out of the
    // list.
    Frames(1);
    std::vector<std::string> hooks;
    gHooks = &hooks;
    {
        BuildScope build;  // a scene loaded again brings a second copy
        GameObject::Create("second")->AddComponent<Manager>()->onAwake = GetParam().onAwake;
    }
    Frames(2);
    gHooks = nullptr;
    // The first object goes on updating through both frames; its entries are beside the point
    // here.
    std::erase_if(hooks, [](const std::string& hook) { return hook.starts_with("first."); });
    // An object queued during Awake still gets OnEnable, and OnDisable to match it, but neither
    // Start nor Update in between.
    EXPECT_EQ(hooks, (std::vector<std::string>{"second.Awake", "second.OnEnable",
                                               "second.OnDisable", "second.OnDestroy"}));
    EXPECT_EQ(LiveObjectNames(), GetParam().survivors);
    // The second copy must not have taken over the instance, whichever way it was destroyed.
    EXPECT_EQ(Manager::instance->gameObject().name(), "first");
}

INSTANTIATE_TEST_SUITE_P(
    Engine, QueuedForDestruction,
    testing::Values(QueuedCase{"SecondSingleInstance", ClaimManager, {"first"}},
                    QueuedCase{"ObjectDestroyedInAwake", DestroyOwnObject, {"first"}},
                    QueuedCase{"ComponentDestroyedInAwake", DestroySelf, {"first", "second"}}),
    CaseName<QueuedCase>);

// --- What a scene's teardown creates goes with the scene -----------------------------------

struct UnloadCase {
    const char* name;
    Recorder::Action onDestroy;
    std::vector<std::string> survivors;
};

class SceneUnload : public EngineTest, public testing::WithParamInterface<UnloadCase> {};

TEST_P(SceneUnload, ObjectsMadeInOnDestroyGoWithTheScene) {
    const UnloadCase& c = GetParam();
    std::vector<std::string> hooks;
    gHooks = &hooks;
    Engine::Get().SetSceneLoader([&](std::string_view name) -> Engine::SceneBuilder {
        return [&c, scene = std::string(name)] {
            CreateRecorded(scene)->GetComponent<Recorder>()->onDestroy = c.onDestroy;
        };
    });
    // Made before any scene is loaded and marked as kept, so both loads leave it standing.
    KeepAcrossScenes(GameObject::Create("keeper"));
    ASSERT_TRUE(Engine::Get().LoadSceneNow("first"));
    // Replacing the first scene runs its object's OnDestroy, which is where "grown" is made. The
    // second scene's object has the same action, but it stays alive until the fixture resets the
    // engine.
    ASSERT_TRUE(Engine::Get().LoadSceneNow("second"));
    Frames(2);
    gHooks = nullptr;
    EXPECT_EQ(LiveObjectNames(), c.survivors);
    ExpectLivesClosed(hooks, {"first", "grown"});
}

void GrowRoot(Recorder&) {
    // A root object has no dying parent to go with, so only its belonging to the old scene can
    // remove it.
    CreateRecorded("grown");
}
void GrowUnderKeeper(Recorder&) {
    // The keeper itself is gone when the fixture resets the engine.
    if (GameObject* keeper = Engine::Get().FindObject("keeper")) {
        CreateRecorded("grown", &keeper->transform());
    }
}

// Only the object under the keeper remains. It stands before "second" in the list because it was
// made while the first scene was being torn down, ahead of the second scene's own objects.
INSTANTIATE_TEST_SUITE_P(
    Engine, SceneUnload,
    testing::Values(UnloadCase{"RootObject", GrowRoot, {"keeper", "second"}},
                    UnloadCase{"ChildOfSceneObject", GrowChild, {"keeper", "second"}},
                    UnloadCase{
                        "ChildOfAKeptObjectStays", GrowUnderKeeper, {"keeper", "grown", "second"}}),
    CaseName<UnloadCase>);

// --- Game clocks keep frame resolution over a long session ----------------------------------

struct ClockCase {
    const char* name;
    double hours;
    double (*read)();
};

class GameClocks : public EngineTest, public testing::WithParamInterface<ClockCase> {};

TEST_P(GameClocks, AFrameMovesTheClockByItsLengthAfterHoursOfPlay) {
    const ClockCase& c = GetParam();
    // One long frame stands for the whole session: 10 hours is a single step of 36000 seconds.
    Engine::Get().Frame(c.hours * 3600);
    for (int i = 0; i < 3; ++i) {
        const double before = c.read();
        Frames(1);
        // A float near 36000 moves in steps of about 0.004 and near 360000 in steps of about 0.03,
        // more than a whole frame of 0.0167. A double near 360000 still has steps below 1e-10,
        // well inside this tolerance.
        EXPECT_NEAR(c.read() - before, kFrame, 1e-9);
    }
}

double ReadTime() {
    return Time::time();
}
double ReadUnscaledTime() {
    return Time::unscaledTime();
}

INSTANTIATE_TEST_SUITE_P(
    Engine, GameClocks,
    testing::Values(ClockCase{"TimeAfter10Hours", 10, ReadTime},
                    ClockCase{"TimeAfter100Hours", 100, ReadTime},
                    ClockCase{"UnscaledTimeAfter10Hours", 10, ReadUnscaledTime},
                    ClockCase{"UnscaledTimeAfter100Hours", 100, ReadUnscaledTime}),
    CaseName<ClockCase>);

}  // namespace
}  // namespace hg
