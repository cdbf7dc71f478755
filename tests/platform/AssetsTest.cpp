/*
 * Runs asset loading from JSON files to live objects: templates and scenes are read, component
 * fields are filled through ComponentRegistry, and a refused scene comes back as an error text.
 * The test components record in Awake what they could see, by way of a list that belongs to the
 * running fixture, so tests can check both the order and the moment of waking. The engine, the
 * resource cache, the registry and the log switch are shared by the whole process, so fixtures set
 * them up and reset them around each test. A second fixture swaps the checked-in test data for a
 * temporary folder that its tests fill themselves.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/assets/AssetsFolder.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/LayerNames.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace hg {
namespace {

// Points at the awakes_ list of the running fixture and does not own it. It is null outside SetUp
// and TearDown.
std::vector<std::string>* gAwakes = nullptr;

// Drops the line when no fixture is listening, so a component that wakes outside a test writes to
// no list.
void Note(std::string line) {
    if (gAwakes) gAwakes->push_back(std::move(line));
}

// The numbers are spelled out because a field may also be given as a number: 0 sets Square, and 7
// is refused.
enum class PieceKind : int32_t { Square = 0, Round = 1 };
// These spellings are the ones quoted in the error "expected one of Square, Round (or its
// number)". A value outside the enum gives "?".
std::string_view EnumName(PieceKind kind) {
    switch (kind) {
        case PieceKind::Square:
            return "Square";
        case PieceKind::Round:
            return "Round";
    }
    return "?";
}

// Carries a field of many kinds at once: number, enum, colour, list, text, and references to a
// component, a transform and an object. One template can thus exercise them all.
class TestPiece final : public Component {
  public:
    int32_t width = 1;
    int32_t height = 1;
    PieceKind kind = PieceKind::Square;
    Color tint = Color::White();
    std::vector<Vector2Int> cells;
    Ref<SpriteRenderer> mainSprite;
    Ref<Transform> center;
    Ref<GameObject> owner;
    std::string label;

    // What the piece saw when it woke: its fields must all be in place by then.
    Vector3 centerSeenInAwake{-99, -99, -99};
    bool spriteSeenInAwake = false;

    // The strings are the keys used under "fields" in the files. Their order shows too, since the
    // error for an unknown field lists the names in this order, starting with width, height.
    static void Describe(FieldTable<TestPiece>& fields) {
        fields.Add("width", &TestPiece::width);
        fields.Add("height", &TestPiece::height);
        fields.Add("kind", &TestPiece::kind);
        fields.Add("tint", &TestPiece::tint);
        fields.Add("cells", &TestPiece::cells);
        fields.Add("mainSprite", &TestPiece::mainSprite);
        fields.Add("center", &TestPiece::center);
        fields.Add("owner", &TestPiece::owner);
        fields.Add("label", &TestPiece::label);
    }

    void Awake() override {
        Note("TestPiece@" + gameObject().name());
        // Without a center the value stays at -99 on each axis, which no test expects, so an unset
        // reference cannot pass for a real position.
        if (center) centerSeenInAwake = center->position();
        // Needs both the reference and the sprite behind it: a renderer whose sprite was loaded
        // only after Awake would leave this false.
        spriteSeenInAwake = mainSprite && mainSprite->sprite != nullptr;
    }
};

// Has no Describe, so it also covers registering a component without fields. The flag shows
// whether one particular marker woke, which the shared list cannot tell for two objects of the
// same name.
class TestMarker final : public Component {
  public:
    bool awoke = false;
    void Awake() override {
        awoke = true;
        Note("TestMarker@" + gameObject().name());
    }
};

// Holds a reference into a nested template and a list of references, in which an entry may be
// empty.
class TestHolder final : public Component {
  public:
    Ref<TestPiece> piece;
    std::vector<Ref<GameObject>> parts;
    static void Describe(FieldTable<TestHolder>& fields) {
        fields.Add("piece", &TestHolder::piece);
        fields.Add("parts", &TestHolder::parts);
    }
};

class TestBoard final : public Component {
  public:
    void Awake() override { Note("TestBoard@" + gameObject().name()); }
};

// Refers to a board that the Linked scene defines after the manager, so its Awake tells whether
// references are resolved before the first component wakes.
class TestManager final : public Component {
  public:
    Ref<TestBoard> board;
    Ref<GameObject> ui;
    std::vector<Ref<GameObject>> screens;
    bool boardSeenInAwake = false;

    static void Describe(FieldTable<TestManager>& fields) {
        fields.Add("board", &TestManager::board);
        fields.Add("ui", &TestManager::ui);
        fields.Add("screens", &TestManager::screens);
    }
    void Awake() override {
        Note("TestManager@" + gameObject().name());
        // Recorded at this moment because a reference filled in after Awake would look right by
        // the time the test inspects it.
        boardSeenInAwake = static_cast<bool>(board);
    }
};

// Not described, and first among the bases, so the described bases below lie at an offset
// inside the objects that derive from them.
class TestMixin {
  public:
    // The virtual destructor and the double give this class real size, so a base that follows it
    // cannot start at offset zero.
    virtual ~TestMixin() = default;
    double untouched = 1.5;
};

class TestOtherMixin {
  public:
    virtual ~TestOtherMixin() = default;
    // Differs from the value in the other mixin, so the two cannot be mistaken for each other.
    double alsoUntouched = -1.5;
};

// Offers one field of each kind that is reached in its own way: a plain value, a reference and one
// read by hand.
class TestPanelBase : public Component {
  public:
    int depth = 0;
    Ref<GameObject> target;
    std::string label;
    static void Describe(FieldTable<TestPanelBase>& fields) {
        fields.Add("depth", &TestPanelBase::depth);
        fields.Add("target", &TestPanelBase::target);
        // A hand-written reader returns nullopt on success and an error text otherwise. The angle
        // brackets prove that it ran: "hi" is stored as "<hi>", which plain assignment would not
        // give.
        fields.AddCustom(
            "label",
            [](TestPanelBase& panel, const nlohmann::json& json) -> std::optional<std::string> {
                // Checked first because get<std::string> throws on any other JSON type. Returning
                // here also leaves the old label as it was.
                if (!json.is_string()) return "expected a label";
                panel.label = "<" + json.get<std::string>() + ">";
                return std::nullopt;
            });
    }
};

class TestDialogBase : public TestMixin, public TestPanelBase {
  public:
    float width = 0;
    static void Describe(FieldTable<TestDialogBase>& fields) {
        // Called before the class's own Add, so the inherited names come first: depth, target,
        // label, then width.
        fields.AddBase<TestPanelBase>();
        fields.Add("width", &TestDialogBase::width);
    }
};

// Adds a second level, so the fields of TestPanelBase are reached through two AddBase calls and
// past two mixins. Of this family only this class is registered.
class TestLayered final : public TestOtherMixin, public TestDialogBase {
  public:
    int own = 0;
    static void Describe(FieldTable<TestLayered>& fields) {
        fields.AddBase<TestDialogBase>();
        fields.Add("own", &TestLayered::own);
    }
};

// Runs before each test of the fixture although the registry outlives them. That works because
// registering the same type under the same name again returns the existing entry and logs nothing.
void RegisterTestComponents() {
    auto& registry = ComponentRegistry::Get();
    registry.Register<TestPiece>("TestPiece");
    registry.Register<TestMarker>("TestMarker");
    registry.Register<TestHolder>("TestHolder");
    registry.Register<TestBoard>("TestBoard");
    registry.Register<TestManager>("TestManager");
    registry.Register<TestLayered>("TestLayered");
}

// Compares with a tolerance because positions pass through rotations in floating point, where
// exact equality would fail on rounding.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class AssetsTest : public testing::Test {
  protected:
    // The engine is reset first, so objects left by another test cannot disturb the object counts
    // or the searches by name.
    void SetUp() override {
        Engine::Get().ResetForTest();
        Assets::SetRoot(HG_TEST_DATA "/assets");
        RegisterTestComponents();
        gAwakes = &awakes_;
    }
    void TearDown() override {
        // Cleared before the reset, so whatever runs during it is not recorded and no pointer to
        // this fixture's list is left behind.
        gAwakes = nullptr;
        Engine::Get().ResetForTest();
        Resources::Clear();
    }
    // Uses EXPECT because the ASSERT macros work only in functions that return void. The result
    // can therefore be null, and callers that dereference it depend on the file being there.
    std::shared_ptr<const Template> Piece() {
        auto piece = Resources::Load<Template>("templates/Piece");
        EXPECT_NE(piece, nullptr) << "templates/Piece must load";
        return piece;
    }

    std::vector<std::string> awakes_;
};

TEST_F(AssetsTest, TemplateInstantiatesAtWorldPoseUnderParentWithFieldsInPlaceForAwake) {
    GameObject* parent = GameObject::Create("BlocksParent");
    // The parent is moved and turned on purpose, so that a world pose taken for a local one shows.
    // Read as local, (2, 3) would end up near (10.23, 1.60) in the world.
    parent->transform().localPosition = {10, -2, 0};
    parent->transform().localRotation = 30;
    const auto piece = Piece();
    ASSERT_TRUE(piece);

    // The position and rotation given here are in world space even though a parent is passed.
    GameObject* block = Instantiate(*piece, {2, 3, -1}, {0, 0, 90}, &parent->transform());

    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->name(), "Piece");
    EXPECT_EQ(block->tag(), "Block");
    EXPECT_EQ(block->transform().parent(), &parent->transform());
    ExpectNear(block->transform().position(), {2, 3, -1});
    EXPECT_NEAR(block->transform().rotation(), 90, 1e-3f);

    auto* tp = block->GetComponent<TestPiece>();
    ASSERT_NE(tp, nullptr);
    EXPECT_EQ(tp->width, 2);
    EXPECT_EQ(tp->kind, PieceKind::Round);
    EXPECT_EQ(tp->tint, (Color{0.25f, 0.5f, 1, 1}));
    EXPECT_EQ(tp->cells, (std::vector<Vector2Int>{{0, 0}, {1, 0}}));
    EXPECT_EQ(tp->label, "I2");
    // References resolve to this copy's own children.
    GameObject* body = block->FindChild("Body");
    ASSERT_NE(body, nullptr);
    // Compares addresses: an equal but different renderer, such as one from another copy, would
    // fail.
    EXPECT_EQ(tp->mainSprite.Get(), body->GetComponent<SpriteRenderer>());
    EXPECT_EQ(tp->center.Get(), &block->FindChild("Center")->transform());
    EXPECT_EQ(body->layer(), 5);
    // Centre (0.5, 0) turned 90° about the root at (2, 3): Awake saw the final world pose.
    ExpectNear(tp->centerSeenInAwake, {2, 3.5f, -1});
    EXPECT_TRUE(tp->spriteSeenInAwake);

    // Creation order, after everything was set; the inactive child's marker has not woken.
    EXPECT_EQ(awakes_, (std::vector<std::string>{"TestPiece@Piece", "TestMarker@Center"}));
    // The marker is reached through FindChild, so inactive children are found as well. It exists
    // with its fields set and has merely not woken.
    auto* hiddenMarker = block->FindChild("Hidden")->GetComponent<TestMarker>();
    EXPECT_FALSE(hiddenMarker->awoke);
    EXPECT_FALSE(hiddenMarker->enabled());

    // A second copy is independent of the first.
    GameObject* other = Instantiate(*piece, {0, 0, 0}, {}, nullptr);
    EXPECT_EQ(other->GetComponent<TestPiece>()->mainSprite.Get(),
              other->FindChild("Body")->GetComponent<SpriteRenderer>());
}

TEST_F(AssetsTest, InstantiateWithParentOnlyTakesTheTemplatePoseAsLocal) {
    GameObject* parent = GameObject::Create("P");
    parent->transform().localPosition = {1, 1, 0};
    // This overload takes no pose, so the template's own pose counts relative to the parent. The
    // parent stands at (1, 1), and InnerPiece at (2, 1) is thus one unit to the right of the
    // holder.
    GameObject* holder =
        Instantiate(Resources::Load<Template>("templates/Holder"), &parent->transform());
    ASSERT_NE(holder, nullptr);
    ExpectNear(holder->transform().position(), {1, 1, 0});
    // A template inside a template keeps its own references and is referenced by its id.
    GameObject* inner = holder->FindChild("InnerPiece");
    ASSERT_NE(inner, nullptr);
    ExpectNear(inner->transform().position(), {2, 1, 0});
    auto* holderComponent = holder->GetComponent<TestHolder>();
    EXPECT_EQ(holderComponent->piece.Get(), inner->GetComponent<TestPiece>());
    ASSERT_EQ(holderComponent->parts.size(), 2u);
    EXPECT_EQ(holderComponent->parts[0].Get(), inner);
    // The empty entry keeps its place in the list. Dropping it would shift the entries behind it
    // and make the size 1.
    EXPECT_FALSE(holderComponent->parts[1]);
    EXPECT_EQ(inner->GetComponent<TestPiece>()->mainSprite.Get(),
              inner->FindChild("Body")->GetComponent<SpriteRenderer>());
}

TEST_F(AssetsTest, EmptyTemplateIsRefusedWithoutCreatingAnything) {
    LogCapture log;
    // Counted beforehand, so the test shows that nothing was added without assuming an empty
    // engine.
    const size_t before = Engine::Get().Objects().size();
    EXPECT_EQ(Instantiate(std::shared_ptr<const Template>{}, {}, {}, nullptr), nullptr);
    EXPECT_EQ(Engine::Get().Objects().size(), before);
    EXPECT_TRUE(log.Contains("no template"));
}

TEST_F(AssetsTest, SpriteRendererFieldsAndRenderAssetsLoad) {
    GameObject* block = Instantiate(*Piece(), {}, {}, nullptr);
    auto* renderer = block->FindChild("Body")->GetComponent<SpriteRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->sprite, nullptr);
    // The path is relative to the assets folder and carries its extension.
    EXPECT_EQ(renderer->sprite->file, "sprites/block.png");
    EXPECT_EQ(renderer->sprite->pixelSize, (Vector2Int{4, 2}));
    ASSERT_NE(renderer->material, nullptr);
    EXPECT_EQ(renderer->material->name, "red");
    // 128 of 255 is about 0.502, not one half, and the tolerance is tight enough to tell them
    // apart.
    EXPECT_NEAR(renderer->material->color.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(renderer->sortingOrder, 2);
    EXPECT_EQ(renderer->maskInteraction, SpriteMaskInteraction::VisibleOutsideMask);
    EXPECT_EQ(renderer->color, (Color{128 / 255.0f, 1, 0, 1}));

    const auto arrow = Resources::Load<Sprite>("sprites/arrow");
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->pivot, (Vector2{0.5f, 0}));
    EXPECT_EQ(arrow->WorldSize(), (Vector2{0.5f, 0.5f}));

    // Art that is not made yet: the sprite loads without pixels, for a placeholder.
    const auto notYetDrawn = Resources::Load<Sprite>("sprites/not_drawn_yet");
    ASSERT_NE(notYetDrawn, nullptr);
    EXPECT_FALSE(notYetDrawn->HasImage());
    EXPECT_EQ(notYetDrawn->file, "sprites/not_drawn_yet.png");
    // The counterpart to the sprite without pixels: HasImage must tell the two apart, not just
    // answer false.
    EXPECT_TRUE(arrow->HasImage());
}

TEST_F(AssetsTest, SceneResolvesReferencesBetweenObjectsAndIntoTemplateInstances) {
    // LoadScene returns nullopt when the scene loaded and the error text when it was refused, so
    // an empty result is the good one.
    ASSERT_EQ(LoadScene("Linked"), std::nullopt);
    GameObject* manager = Engine::Get().FindObject("Manager");
    GameObject* board = Engine::Get().FindObject("Board");
    GameObject* ui = Engine::Get().FindObject("UI");
    GameObject* placed = Engine::Get().FindObject("Placed");
    // Must stop the test on a null, since the pointers are dereferenced below.
    ASSERT_TRUE(manager && board && ui && placed);

    auto* tm = manager->GetComponent<TestManager>();
    EXPECT_EQ(tm->board.Get(), board->GetComponent<TestBoard>());
    EXPECT_TRUE(tm->boardSeenInAwake)
        << "a reference to an object defined later is set before Awake";
    EXPECT_EQ(tm->ui.Get(), ui);
    ASSERT_EQ(tm->screens.size(), 2u);
    EXPECT_EQ(tm->screens[0].Get(), ui);
    EXPECT_FALSE(tm->screens[1]);

    // The instance: its pose from the scene, its overrides on top of the template's values.
    ExpectNear(placed->transform().position(), {3, 4, 0});
    EXPECT_NEAR(placed->transform().rotation(), 180, 1e-3f);
    // The template gives this renderer the order 2 and the scene overrides it with 7. The width
    // checked below is not overridden and keeps the template's 2.
    EXPECT_EQ(placed->FindChild("Body")->GetComponent<SpriteRenderer>()->sortingOrder, 7);
    auto* tp = placed->GetComponent<TestPiece>();
    // An override may point out of the instance to an object of the scene, while the template's
    // own references stay inside the copy.
    EXPECT_EQ(tp->owner.Get(), manager);
    EXPECT_EQ(tp->width, 2);

    // Objects wake in the order of the scene file, and a template instance wakes from its root to
    // its children at its own place in that order.
    EXPECT_EQ(awakes_, (std::vector<std::string>{"TestManager@Manager", "TestBoard@Board",
                                                 "TestPiece@Placed", "TestMarker@Center"}));
}

TEST_F(AssetsTest, EngineLoadsScenesThroughTheInstalledLoader) {
    // Connects the engine's scene loading to the JSON loader. The other tests call LoadScene
    // directly and do not need it.
    InstallSceneLoader();
    GameObject::Create("Left over");
    ASSERT_TRUE(Engine::Get().LoadSceneNow("Linked"));
    EXPECT_EQ(Scenes::ActiveName(), "Linked");
    EXPECT_NE(Engine::Get().FindObject("Manager"), nullptr);
    // The old object has to be gone only after a frame has run, so the test does not look for it
    // straight after the load.
    Engine::Get().Frame(1.0 / 60);
    EXPECT_EQ(Engine::Get().FindObject("Left over"), nullptr);
}

struct MalformedCase {
    const char* scene;
    const char* message;  // must appear, whole, in the one error logged
};

// Takes the parameter through WithParamInterface because AssetsTest already derives from
// testing::Test, which TestWithParam would bring in a second time.
class MalformedSceneTest : public AssetsTest, public testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedSceneTest, IsRefusedWithFileAndPathAndCreatesNothing) {
    // Gives the engine something to lose: a loader that cleared the old objects before it refused
    // the file would change the count, just as one that left new objects behind would.
    GameObject::Create("Existing");
    const size_t before = Engine::Get().Objects().size();

    const std::optional<std::string> refused = LoadScene(GetParam().scene);

    // These two checks come before the ASSERT below, so a scene that loads by mistake also reports
    // what it created and woke.
    EXPECT_EQ(Engine::Get().Objects().size(), before);
    EXPECT_TRUE(awakes_.empty());
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find(GetParam().message), std::string::npos) << "refused: " << *refused;
}

// The path after the file name counts from zero: /objects/3/components/0 is the first component of
// the fourth object. Messages are matched as part of the error, so some rows leave out the file
// name.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedSceneTest,
    testing::Values(
        MalformedCase{"bad/BadJson", "scenes/bad/BadJson.json: malformed JSON (line 1"},
        MalformedCase{"bad/WrongType",
                      "scenes/bad/WrongType.json: /objects/3/components/0/fields/width: expected "
                      "an integer, got \"two\""},
        MalformedCase{"bad/UnknownField",
                      "scenes/bad/UnknownField.json: /objects/0/components/0/fields/widht: "
                      "TestPiece has no field \"widht\"; its fields are width, height"},
        MalformedCase{"bad/UnknownComponent",
                      "scenes/bad/UnknownComponent.json: /objects/0/children/0/components/0/type: "
                      "unknown component type \"TestPeice\""},
        MalformedCase{"bad/UnknownKey",
                      "scenes/bad/UnknownKey.json: /objects/0/postion: unknown key \"postion\""},
        // A problem at the top of the file has no pointer to name.
        MalformedCase{"bad/NoObjects",
                      "scenes/bad/NoObjects.json: a scene needs its \"objects\" array"},
        MalformedCase{"bad/DanglingRef",
                      "scenes/bad/DanglingRef.json: /objects/0/components/0/fields/ui: no object "
                      "with id \"nowhere\" in this scene"},
        MalformedCase{"bad/MissingComponent",
                      "scenes/bad/MissingComponent.json: /objects/0/components/0/fields/board: "
                      "object \"NotABoard\" (@b) has no TestBoard"},
        MalformedCase{"bad/MissingTemplate",
                      "scenes/bad/MissingTemplate.json: /objects/1/template: "
                      "templates/Nope.json: no such file"},
        MalformedCase{"bad/EscapingPath",
                      "scenes/bad/EscapingPath.json: /objects/0/components/0/fields/sprite: "
                      "Refused asset path \"../outside\" reaches outside the assets folder"},
        MalformedCase{"bad/BadNestedTemplate",
                      "scenes/bad/BadNestedTemplate.json: /objects/1/template: "
                      "templates/bad/WrongLayer.json: /children/0/layer: unknown layer \"Gates\""},
        MalformedCase{"bad/UnknownEnumName",
                      "/objects/0/components/0/fields/kind: expected one of Square, Round (or its "
                      "number), got \"Triangle\""},
        MalformedCase{"bad/ExplicitTransform",
                      "/objects/0/components/0/type: Transform is part of every object"},
        MalformedCase{"bad/DuplicateId", "/objects/1/id: the id \"x\" is used twice in this scene"},
        MalformedCase{"../templates/Piece", "Refused asset path \"scenes/../templates/Piece\""},
        MalformedCase{"NoSuchScene", "scenes/NoSuchScene.json: no such file"}),
    [](const testing::TestParamInfo<MalformedCase>& caseInfo) {
        // Scene names hold slashes and dots, which test names may not: "bad/BadJson" becomes
        // "bad_BadJson".
        std::string name = caseInfo.param.scene;
        for (char& ch : name) {
            // The cast matters because isalnum is undefined for negative values, which a plain
            // char can have.
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

TEST_F(AssetsTest, TemplateThatContainsItselfIsRefused) {
    // Keeps the expected error off the console. LogCapture still receives it, as the check below
    // relies on.
    Log::SetStderrEnabled(false);
    LogCapture log;
    EXPECT_EQ(Resources::Load<Template>("templates/bad/Self"), nullptr);
    Log::SetStderrEnabled(true);
    // The file is named twice: first where the reference stands, then the template that it leads
    // back to.
    EXPECT_TRUE(
        log.Contains("templates/bad/Self.json: /children/0/template: "
                     "templates/bad/Self.json: refers back to itself"))
        << (log.Lines().empty() ? "" : log.Lines()[0]);
}

TEST_F(AssetsTest, ResourcesCacheByPathAndRefuseBadPaths) {
    const auto first = Resources::Load<Material>("materials/red");
    ASSERT_NE(first, nullptr);
    // Equal pointers mean the same object was handed out again, with or without the extension in
    // the path.
    EXPECT_EQ(Resources::Load<Material>("materials/red"), first);
    EXPECT_EQ(Resources::Load<Material>("materials/red.json"), first);
    Resources::Clear();
    const auto reloaded = Resources::Load<Material>("materials/red");
    // The first object is still held here, so its address cannot be reused and a different pointer
    // really means a fresh load.
    EXPECT_NE(reloaded, first);
    EXPECT_EQ(reloaded->color, first->color);

    Log::SetStderrEnabled(false);
    // Each path breaks one rule: a parent step, an absolute path, a backslash, an empty step, a
    // "." step, no path at all, and a drive prefix.
    for (const char* path : {"../materials/red", "/etc/passwd", "materials\\red", "materials//red",
                             "./materials/red", "", "C:/red"}) {
        // A new capture for each path, so the "Refused" of an earlier one cannot satisfy a later
        // check.
        LogCapture log;
        EXPECT_EQ(Resources::Load<Material>(path), nullptr) << path;
        EXPECT_TRUE(log.Contains("Refused")) << path;
    }
    LogCapture log;
    // A file that is there but is no PNG makes the load fail, unlike a missing image, which still
    // gives a sprite without pixels.
    EXPECT_EQ(Resources::Load<Sprite>("sprites/broken"), nullptr);
    EXPECT_TRUE(log.Contains("sprites/broken.png: not a PNG image"));
    Log::SetStderrEnabled(true);
}

struct Outer {
    struct Inner {};
};
template <class T>
struct Wrapped {};

// Asset messages name the type that was asked for: its readable name, not the mangled one.
TEST(ResourcesTypeNameTest, NamesClassesAsWrittenAndKeepsTheRestRecognisable) {
    EXPECT_EQ(Resources::TypeName(typeid(TextAsset)), "TextAsset");
    // The leading hg:: is dropped, but the other enclosing scopes stay, including the anonymous
    // namespace.
    EXPECT_EQ(Resources::TypeName(typeid(Outer::Inner)), "(anonymous namespace)::Outer::Inner");
    // A template's arguments are not spelled out, but the name still says which type it is.
    EXPECT_NE(Resources::TypeName(typeid(Wrapped<int>)).find("Wrapped"), std::string::npos);
    // A built-in type has no class name to extract and comes back just as typeid spells it.
    EXPECT_EQ(Resources::TypeName(typeid(int)), typeid(int).name());
}

TEST_F(AssetsTest, TextFilesLoadByteForByte) {
    const auto text = Resources::LoadText("texts/sample");
    ASSERT_NE(text, nullptr);
    // Tabs, line ends and multi-byte UTF-8 text must all arrive unchanged, including the final
    // newline.
    EXPECT_EQ(text->text, "k1\t你好\tHello\nk2\t再见\tBye\n");
    EXPECT_EQ(Resources::LoadText("texts/sample.txt"), text);
}

TEST_F(AssetsTest, RegistryReadsAndSetsFieldsByName) {
    const auto& registry = ComponentRegistry::Get();
    ASSERT_EQ(LoadScene("Linked"), std::nullopt);
    auto* manager = Engine::Get().FindComponent<TestManager>();
    const ComponentDescriptor* type = registry.Find("TestManager");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(registry.NameOf(*manager), "TestManager");
    EXPECT_EQ(type->FieldNames(), (std::vector<std::string>{"board", "ui", "screens"}));

    // The result has two layers. The outer nullopt means the field is no single reference: a list,
    // a plain value or an unknown name. A held null pointer means it is a reference that currently
    // points at nothing.
    EXPECT_EQ(type->ReadObjectField(*manager, "board"),
              std::optional<Object*>(Engine::Get().FindComponent<TestBoard>()));
    EXPECT_EQ(type->ReadObjectField(*manager, "ui"),
              std::optional<Object*>(Engine::Get().FindObject("UI")));
    EXPECT_EQ(type->ReadObjectField(*manager, "screens"), std::nullopt) << "a list";
    EXPECT_EQ(type->ReadObjectField(*manager, "nothing"), std::nullopt);

    // Once the referenced object is gone the field reads as none.
    Destroy(Engine::Get().FindObject("UI"));
    // Runs a frame between the Destroy call and the read, so the destruction has been carried out
    // when the field is looked at.
    Engine::Get().Frame(1.0 / 60);
    EXPECT_EQ(type->ReadObjectField(*manager, "ui"), std::optional<Object*>(nullptr));

    EXPECT_EQ(type->SetField(*manager, "ui", "@Board"), std::nullopt);
    EXPECT_EQ(manager->ui.Get(), Engine::Get().FindObject("Board"));
    // The object exists but lacks the component type that the field needs. The text has no file or
    // path in front, since no file is involved.
    EXPECT_EQ(type->SetField(*manager, "board", "@Manager"), "object \"Manager\" has no TestBoard");
    EXPECT_EQ(type->SetField(*manager, "ui", 3), "expected a reference \"@id\" or null, got 3");

    const ComponentDescriptor* piece = registry.Find("TestPiece");
    auto* tp = Engine::Get().FindComponent<TestPiece>();
    EXPECT_EQ(piece->SetField(*tp, "width", 5), std::nullopt);
    EXPECT_EQ(tp->width, 5);
    EXPECT_EQ(piece->SetField(*tp, "kind", 0), std::nullopt);
    EXPECT_EQ(tp->kind, PieceKind::Square);
    // A number is checked against the enum's known values and not simply cast, so 7 cannot end up
    // in the field.
    EXPECT_EQ(piece->SetField(*tp, "kind", 7),
              "expected one of Square, Round (or its number), got 7");
    // The descriptor checks the component's real type before it writes. Without that, the write
    // would treat a TestManager as a TestPiece and change unrelated memory.
    EXPECT_EQ(piece->SetField(*manager, "width", 5), "the component is not a TestPiece");
}

// A field described by a base, two bases down, each at an offset in the object: every kind of
// field (value, reference, read by hand) reaches its own member and nothing else.
TEST_F(AssetsTest, FieldsOfBasesAtAnOffsetReachTheirOwnMembers) {
    const ComponentDescriptor* type = ComponentRegistry::Get().Find("TestLayered");
    ASSERT_NE(type, nullptr);
    // Names from the deepest base come first and the class's own come last, following the AddBase
    // calls.
    EXPECT_EQ(type->FieldNames(),
              (std::vector<std::string>{"depth", "target", "label", "width", "own"}));
    GameObject* target = GameObject::Create("Target");
    auto* layered = GameObject::Create("Layered")->AddComponent<TestLayered>();
    EXPECT_EQ(type->SetField(*layered, "depth", 3), std::nullopt);
    // This object was created in code and has no id from a file, so here the text after "@" is
    // matched against the object's name.
    EXPECT_EQ(type->SetField(*layered, "target", "@Target"), std::nullopt);
    EXPECT_EQ(type->SetField(*layered, "label", "hi"), std::nullopt);
    EXPECT_EQ(type->SetField(*layered, "width", 2.5), std::nullopt);
    EXPECT_EQ(type->SetField(*layered, "own", 7), std::nullopt);
    // Comes after the good value on purpose: the check for "<hi>" below then also shows that a
    // refused value leaves the field alone.
    EXPECT_EQ(type->SetField(*layered, "label", 1), "expected a label");

    EXPECT_EQ(layered->depth, 3);
    EXPECT_EQ(layered->target.Get(), target);
    EXPECT_EQ(layered->label, "<hi>");
    // 2.5 has an exact binary form, so an exact comparison holds after the change from double to
    // float.
    EXPECT_EQ(layered->width, 2.5f);
    EXPECT_EQ(layered->own, 7);
    // The mixins lie before the described bases, so a write that ignored the offset could land in
    // these values.
    EXPECT_EQ(layered->untouched, 1.5);
    EXPECT_EQ(layered->alsoUntouched, -1.5);
    EXPECT_EQ(type->ReadObjectField(*layered, "target"), std::optional<Object*>(target));
    EXPECT_EQ(type->ReadObjectField(*layered, "depth"), std::nullopt);
}

TEST_F(AssetsTest, RegistryKnowsPlatformTypesAndRefusesConflicts) {
    auto& registry = ComponentRegistry::Get();
    // The fixture does not register Camera or Transform, so finding them shows that the registry
    // brings the platform's types itself.
    const ComponentDescriptor* camera = registry.Find("Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->FieldNames(),
              (std::vector<std::string>{"orthographicSize", "backgroundColor"}));
    ASSERT_NE(registry.Find("Transform"), nullptr);
    EXPECT_TRUE(registry.Find("Transform")->IsImplicit());
    // Each object already has its transform, so there is nothing to create and the result is null.
    EXPECT_EQ(registry.Find("Transform")->Create(), nullptr);

    Log::SetStderrEnabled(false);
    LogCapture log;
    EXPECT_EQ(registry.Register<TestPiece>("TestPiece"), registry.Find("TestPiece"));
    EXPECT_TRUE(log.Lines().empty()) << "registering again is harmless";
    // Names and types are tied one to one. This call asks for a name that another type holds, and
    // the next gives a second name to a type that has one.
    EXPECT_EQ(registry.Register<TestMarker>("TestPiece"), nullptr);
    EXPECT_EQ(registry.Register<TestPiece>("OtherName"), nullptr);
    Log::SetStderrEnabled(true);
    // One line for each of the two refusals, and none for the repeated registration above.
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(AssetsTest, LayerNamesGoThroughTheResolver) {
    // An installed resolver replaces the built-in names and does not add to them, so "Default" is
    // unknown while it is in place.
    SetLayerNameResolver([](std::string_view name) -> std::optional<int> {
        if (name == "Gate") return 12;
        return std::nullopt;
    });
    EXPECT_EQ(ResolveLayerName("Gate"), 12);
    EXPECT_EQ(ResolveLayerName("Default"), std::nullopt);
    // Null brings the built-in names back, where "Default" is layer 0. The resolver is shared by
    // the process, so leaving it set would change how later tests load layers.
    SetLayerNameResolver(nullptr);
    EXPECT_EQ(ResolveLayerName("Default"), 0);
}

// --- Hostile files ------------------------------------------------------------------------

std::string Repeat(std::string_view piece, size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// Designer files written into a fresh assets folder for one test.
class HostileAssetsTest : public AssetsTest {
  protected:
    // The base runs first because it sets the root to the checked-in test data, which is then
    // replaced by the empty folder.
    void SetUp() override {
        AssetsTest::SetUp();
        root_ = std::filesystem::temp_directory_path() /
                ("hg-hostile-assets-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root_);
        Assets::SetRoot(root_);
        Log::SetStderrEnabled(false);
    }
    void TearDown() override {
        Log::SetStderrEnabled(true);
        // The folder goes first, then the base set-up is undone, in the reverse order of SetUp.
        std::filesystem::remove_all(root_);
        AssetsTest::TearDown();
    }

  public:
    // Public because the case lambdas call it through a HostileAssetsTest reference, which
    // protected access from a test's derived class does not allow.
    void Write(const std::string& file, const std::string& text) {
        const auto path = root_ / file;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a load starts. Binary mode keeps line ends as written.
        std::ofstream(path, std::ios::binary) << text;
    }

  protected:
    std::filesystem::path root_;
};

// Each file is refused with its path and builds nothing. Before the limits the nesting cases
// overflowed the stack and the doubling templates built 2^24 objects.
TEST_F(HostileAssetsTest, NestingAndExpansionPastTheLimitsAreRefusedWithTheirPath) {
    struct Case {
        const char* name;
        std::function<void(HostileAssetsTest&)> write;  // writes scenes/Hostile.json
        const char* message;
    };
    // The column in the first message can be worked out: {"objects": takes 11 characters and its
    // brace is level 1, so the first "[" is level 2 at column 12. Level 65, the first past the
    // limit, is then at column 75.
    const std::vector<Case> cases = {
        {"arrays 70,000 deep in the object list",
         [](HostileAssetsTest& t) {
             t.Write("scenes/Hostile.json",
                     "{\"objects\":" + Repeat("[", 70000) + Repeat("]", 70000) + "}");
         },
         "scenes/Hostile.json: nests arrays and objects deeper than 64 levels (line 1, column 75)"},
        {"a field value 70,000 deep",
         [](HostileAssetsTest& t) {
             t.Write("scenes/Hostile.json",
                     R"({"objects":[{"components":[{"type":"TestPiece","fields":{"width":)" +
                         Repeat("[", 70000) + Repeat("]", 70000) + "}}]}]}");
         },
         "scenes/Hostile.json: nests arrays and objects deeper than 64 levels"},
        {"children 50,000 deep",
         [](HostileAssetsTest& t) {
             t.Write("scenes/Hostile.json", "{\"objects\":[" +
                                                Repeat(R"({"name":"n","children":[)", 50000) +
                                                Repeat("]}", 50000) + "]}");
         },
         "scenes/Hostile.json: nests arrays and objects deeper than 64 levels"},
        {"25 templates each holding two of the one before",
         [](HostileAssetsTest& t) {
             t.Write("templates/T0.json", R"({"name":"leaf"})");
             // The files stay tiny while the objects double: T1 holds 3, T2 holds 7, and T13 would
             // hold 16383, the first above 10000. The limit must therefore count expanded objects,
             // not files or levels.
             for (int i = 1; i <= 25; ++i) {
                 const std::string inner = "templates/T" + std::to_string(i - 1);
                 t.Write("templates/T" + std::to_string(i) + ".json",
                         R"({"children":[{"template":")" + inner + R"("},{"template":")" + inner +
                             R"("}]})");
             }
             t.Write("scenes/Hostile.json", R"({"objects":[{"template":"templates/T25"}]})");
         },
         "the template would hold more than 10000 objects once its templates are copied in"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cache goes by path, so clearing it makes each case read its own files and not an
        // earlier result.
        Resources::Clear();
        c.write(*this);
        const size_t before = Engine::Get().Objects().size();
        const std::optional<std::string> refused = LoadScene("Hostile");
        EXPECT_EQ(Engine::Get().Objects().size(), before);
        ASSERT_TRUE(refused);
        EXPECT_NE(refused->find(c.message), std::string::npos) << *refused;
    }
}

TEST_F(HostileAssetsTest, RealNestingAndSizesStillLoad) {
    // Twenty generations of children, as deep as a designer could want.
    Write("scenes/Deep.json",
          "{\"objects\":[" + Repeat(R"({"name":"n","children":[)", 20) + Repeat("]}", 20) + "]}");
    // Each generation adds two JSON levels, its object and its children array. With the outer
    // object and the objects array, 20 generations make 42 levels, below the limit of 64.
    EXPECT_EQ(LoadScene("Deep"), std::nullopt);
    // An exact count is possible because the engine was reset in SetUp and nothing else was
    // created.
    EXPECT_EQ(Engine::Get().Objects().size(), 20u);
}

// Ids longer than messages quote are still ids: referenced whole, and told apart past the
// bytes a message would show. Before, the shortened id was the key, so none of these loaded.
TEST_F(HostileAssetsTest, LongIdsAreReferencedAndToldApartWhole) {
    // Every '$' becomes the same 150 bytes, so all ids share more than a message shows.
    const auto withLongIds = [](std::string text) {
        // Searching again from the same place ends because the inserted text contains no '$'.
        for (size_t at = text.find('$'); at != std::string::npos; at = text.find('$', at)) {
            text.replace(at, 1, std::string(150, 'i'));
        }
        return text;
    };
    Write("templates/LongIds.json", withLongIds(R"({"name": "Root", "children": [
        {"name": "Inner", "id": "$-inner", "components": [{"type": "TestPiece"}]}]})"));
    Write("scenes/LongIds.json", withLongIds(R"({"objects": [
        {"name": "First", "id": "$-first"},
        {"name": "Second", "id": "$-second", "components": [
            {"type": "TestPiece", "fields": {"owner": "@$-first"}}]},
        {"template": "templates/LongIds", "overrides": [
            {"target": "@$-inner", "type": "TestPiece", "fields": {"width": 3}}]}]})"));

    ASSERT_EQ(LoadScene("LongIds"), std::nullopt);
    GameObject* first = Engine::Get().FindObject("First");
    GameObject* second = Engine::Get().FindObject("Second");
    GameObject* root = Engine::Get().FindObject("Root");
    ASSERT_TRUE(first && second && root);
    // First and Second have ids that differ only after 150 equal bytes. Ids cut short would clash
    // as duplicates or lead to the wrong object.
    EXPECT_EQ(second->GetComponent<TestPiece>()->owner.Get(), first);
    // The override finds its target inside the template by the long id and replaces the default
    // width of 1.
    EXPECT_EQ(root->FindChild("Inner")->GetComponent<TestPiece>()->width, 3);
}

// Every message that quotes input quotes at most about 100 bytes of it, in our own words.
// Before, a 15 MiB number gave a 15.7 MB line and some messages kept the library's ids.
TEST_F(HostileAssetsTest, MessagesQuoteAtMostAHundredBytesOfInput) {
    // One MiB each, far beyond what a message may quote, so any unshortened copy breaks the length
    // check below.
    const std::string huge(1 << 20, 'k');
    const std::string hugeNumber(1 << 20, '7');
    struct Case {
        const char* name;
        std::string scene;
        const char* message;
    };
    // Each row puts the huge text in another place that an error quotes. In the broken token row,
    // {"objects":[ takes 12 characters, so the first wrong one stands at column 13.
    const std::vector<Case> cases = {
        {"a number too large",
         R"({"objects":[{"components":[{"type":"TestPiece","fields":{"width":)" + hugeNumber +
             "}}]}]}",
         "a number is too large"},
        {"a broken token", "{\"objects\":[" + huge + "]}", "malformed JSON (line 1, column 13"},
        {"an unknown key", "{\"objects\":[{\"" + huge + "\":1}]}", "unknown key \"kkkk"},
        {"an unknown field",
         R"({"objects":[{"components":[{"type":"TestPiece","fields":{")" + huge + R"(":1}}]}]})",
         "TestPiece has no field \"kkk"},
        {"a long string for a number",
         R"({"objects":[{"components":[{"type":"TestPiece","fields":{"width":")" + huge +
             R"("}}]}]})",
         "expected an integer, got \"kkk"},
        {"a long component type", R"({"objects":[{"components":[{"type":")" + huge + R"("}]}]})",
         "unknown component type \"kkk"},
        {"a long template path", R"({"objects":[{"template":"a/../)" + huge + R"("}]})",
         "Refused asset path \"a/../kkk"},
        {"a long id reference",
         R"({"objects":[{"components":[{"type":"TestPiece","fields":{"owner":"@)" + huge +
             R"("}}]}]})",
         "no object with id \"kkk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Resources::Clear();
        Write("scenes/Long.json", c.scene);
        const std::optional<std::string> refused = LoadScene("Long");
        ASSERT_TRUE(refused);
        const std::string& line = *refused;
        // The failure output is cut as well, so a message that does grow too long cannot flood the
        // test log.
        EXPECT_NE(line.find(c.message), std::string::npos) << line.substr(0, 400);
        // The limit of 400 leaves room for the file name, the path and the fixed wording around a
        // quote of about 100 bytes.
        EXPECT_LT(line.size(), 400u) << line.substr(0, 400);
        // The JSON library starts its own exception texts with this id, so its absence shows that
        // the message was put in the loader's words.
        EXPECT_EQ(line.find("json.exception"), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace hg
