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
    std::string label = "r";
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) {
        if (gHooks) gHooks->push_back(label + "." + hook);
    }
};

TEST_F(EngineTest, HooksRunInLifeOrder) {
    std::vector<std::string> hooks;
    gHooks = &hooks;
    GameObject* object = GameObject::Create("a");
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
