#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace hg {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class EngineTest : public testing::Test {
  protected:
    void SetUp() override { Engine::Get().Reset(); }
    void TearDown() override { Engine::Get().Reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Get().Frame(kFrame);
    }
};

std::vector<std::string>* gHooks = nullptr;

class Recorder : public Component {
  public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

  private:
    void Note(const char* hook) {
        if (gHooks) gHooks->push_back(gameObject().name() + "." + hook);
    }
};

TEST_F(EngineTest, HooksRunInLifeOrder) {
    std::vector<std::string> hooks;
    gHooks = &hooks;
    GameObject* object = GameObject::Create("r");
    object->AddComponent<Recorder>();
    Frames(1);
    Destroy(object);
    Frames(1);
    gHooks = nullptr;
    EXPECT_EQ(hooks, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update",
                                               "r.LateUpdate", "r.Update", "r.LateUpdate",
                                               "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(EngineTest, DestroyedObjectReadsAsNoneFromTheEndOfTheFrame) {
    GameObject* object = GameObject::Create("a");
    Ref<GameObject> ref = object;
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
    EXPECT_EQ(hooks, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    hooks.clear();
    Frames(1);
    gHooks = nullptr;
    EXPECT_EQ(hooks, (std::vector<std::string>{"late.Start", "late.Update", "late.LateUpdate"}));
}

TEST_F(EngineTest, ObjectDestroyedDuringUpdateStillFinishesTheFrame) {
    std::vector<std::string> hooks;
    gHooks = &hooks;
    GameObject* victim = GameObject::Create("v");
    victim->AddComponent<Recorder>();
    Frames(1);
    hooks.clear();

    struct Killer : Component {
        Ref<GameObject> target;
        void Update() override { Destroy(target.Get()); }
    };
    GameObject::Create("killer")->AddComponent<Killer>()->target = victim;
    Frames(1);
    gHooks = nullptr;
    EXPECT_EQ(hooks,
              (std::vector<std::string>{"v.Update", "v.LateUpdate", "v.OnDisable", "v.OnDestroy"}));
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
    EXPECT_TRUE(hooks.empty());
    object->SetActive(true);
    gHooks = nullptr;
    EXPECT_EQ(hooks, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST_F(EngineTest, BuildDefersAwakeUntilEveryFieldIsSet) {
    struct Reader : Component {
        int seenAtAwake = -1;
        int value = 0;
        void Awake() override { seenAtAwake = value; }
    };
    Reader* reader;
    {
        BuildScope build;
        reader = GameObject::Create("built")->AddComponent<Reader>();
        reader->value = 7;
        EXPECT_EQ(reader->seenAtAwake, -1);
    }
    EXPECT_EQ(reader->seenAtAwake, 7);
}

TEST_F(EngineTest, TransformKeepsWorldPoseWhenReparented) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform().localPosition = {2, 1, 0};
    parent->transform().localRotation = 90;
    parent->transform().localScale = {2, 2, 1};
    GameObject* child = GameObject::Create("child", &parent->transform());
    child->transform().localPosition = {1, 0, 0};
    const Vector3 world = child->transform().position();
    EXPECT_NEAR(world.x, 2, 1e-5);
    EXPECT_NEAR(world.y, 3, 1e-5);
    child->transform().SetParent(nullptr);
    EXPECT_NEAR(child->transform().localPosition.x, 2, 1e-5);
    EXPECT_NEAR(child->transform().localPosition.y, 3, 1e-5);
    EXPECT_NEAR(child->transform().localRotation, 90, 1e-5);
    EXPECT_NEAR(child->transform().localScale.x, 2, 1e-5);
}

TEST_F(EngineTest, FindChildSearchesDescendantsByName) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", &root->transform());
    GameObject* deep = GameObject::Create("Center", &a->transform());
    EXPECT_EQ(root->FindChild("Center"), deep);
    EXPECT_EQ(root->transform().Find("Center"), nullptr) << "Find looks at direct children only";
    EXPECT_EQ(root->FindChild("missing"), nullptr);
}

TEST_F(EngineTest, KeptObjectsSurviveASceneSwitch) {
    std::vector<std::string> loaded;
    Engine::Get().SetSceneLoader([&](std::string_view name) -> Engine::SceneBuilder {
        if (name == "refused") return nullptr;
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
