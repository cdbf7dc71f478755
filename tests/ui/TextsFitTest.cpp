#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Launch.h"
#include "board/model/LevelTips.h"
#include "game/GameManager.h"
#include "game/LocalizationText.h"
#include "game/PropManager.h"
#include "game/support/GameScene.h"
#include "host/OtherPP.h"
#include "platform/backend/sdl/SdlLibraries.h"
#include "platform/backend/sdl/SdlTextMeasure.h"
#include "platform/backend/sdl/WindowGeometry.h"
#include "platform/core/ComponentIndex.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Screen.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/LayoutCheck.h"
#include "ui/UIBuyItem.h"
#include "ui/UIGame.h"
#include "ui/UIGameSuccess.h"
#include "ui/UIManager.h"
#include "ui/UISetting.h"

namespace hg::test {
namespace {

struct Window {
    int width;
    int height;
    bool notch;
};

// The window a player opens by default and the smallest one the game allows, each also as a
// notched phone's safe area.
constexpr Window kWindows[] = {{540, 960, false},
                               {kSmallestWindowWidth, kSmallestWindowHeight, false},
                               {540, 960, true},
                               {kSmallestWindowWidth, kSmallestWindowHeight, true}};
constexpr const char* kLanguages[] = {"zh", "en"};

std::string Describe(const Window& window, const char* lang) {
    return std::string(lang) + " at " + std::to_string(window.width) + "x" +
           std::to_string(window.height) + (window.notch ? " notched" : "");
}

std::vector<std::string> SceneNames() {
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(HG_TEST_ASSETS) / "scenes")) {
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    }
    return names;
}

// Lays out every text of every screen of every scene in both languages on the default and
// the smallest window, with and without a notch, and fails naming each text that leaves its
// box and each two widgets that a player sees on top of each other.
class TextsFitTest : public GameSceneTest {
  protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        auto opened = SdlLibraries::Open(0);
        ASSERT_TRUE(opened.Ok()) << opened.error;
        libraries = std::move(*opened.data);
        measure = std::make_unique<SdlTextMeasure>();
    }
    void TearDown() override {
        measure.reset();
        GameSceneTest::TearDown();
        Screen::SimulateInsets({});
        Screen::SetSize(1080, 1920);
    }

    bool Load(const std::string& scene, const Window& window, const char* lang) {
        Engine::Get().ResetForTest();
        LaunchOptions options;
        options.assets = HG_TEST_ASSETS;
        options.scene = scene;
        options.levels = DataPath("classic");
        options.notch = window.notch;
        options.lang = lang;
        if (!PrepareGame(options, "ui_tests")) return false;
        // The safe area is taken as the screens are made, so the size comes first.
        Screen::SetSize(window.width, window.height);
        if (!StartGame(options)) return false;
        Frames(2);
        return true;
    }

    // Checks the scene as it shows now; `state` says what the screens were brought to.
    void Check(const std::string& scene, const std::string& state, const Window& window,
               const char* lang) {
        // Texts of objects that are switched off take their language once they come on:
        // brought in step here, so that every label is laid out in the language under test.
        for (const auto& object : Engine::Get().Objects()) {
            if (const auto* text = object->GetComponent<LocalizationText>()) text->Refresh();
        }
        for (const LayoutFault& fault : CheckLayout(*measure, window.width, window.height)) {
            ADD_FAILURE() << scene << " (" << state << ", " << Describe(window, lang)
                          << "): " << fault.screen << ": " << fault.label
                          << (fault.text.empty() ? "" : " \"" + fault.text + "\"") << " "
                          << fault.what;
        }
    }

    // Each screen of the canvas on its own (a screen is a child of the canvas with a canvas
    // group), its dialogs grown to their full size; the others hidden.
    void CheckEachScreen(const std::string& scene, const Window& window, const char* lang) {
        std::vector<CanvasGroup*> screens;
        for (GameObject* root : Engine::Get().RootObjects()) {
            for (Transform* child : root->transform().children()) {
                if (auto* group = child->gameObject().GetComponent<CanvasGroup>()) {
                    screens.push_back(group);
                }
            }
        }
        for (CanvasGroup* shown : screens) {
            for (CanvasGroup* group : screens) group->alpha = group == shown ? 1 : 0;
            shown->transform().localScale = {1, 1, 1};
            Check(scene, "only " + shown->gameObject().name() + " shown", window, lang);
        }
    }

    std::unique_ptr<SdlLibraries> libraries;
    std::unique_ptr<SdlTextMeasure> measure;
};

TEST_F(TextsFitTest, EveryTextOfEveryScreenFitsAndNothingShownOverlaps) {
    for (const std::string& scene : SceneNames()) {
        for (const Window& window : kWindows) {
            for (const char* lang : kLanguages) {
                ASSERT_TRUE(Load(scene, window, lang)) << scene;
                Check(scene, "as it opens", window, lang);
                CheckEachScreen(scene, window, lang);
            }
        }
    }
}

// The screens whose texts the game fills in as they open: each brought up as a player does.
TEST_F(TextsFitTest, TextsTheScreensFillInFitToo) {
    for (const Window& window : kWindows) {
        for (const char* lang : kLanguages) {
            // The longest numbers a player reaches: a coin balance of six digits.
            PreferenceStore::Instance().SetInt("player_coins", 999999);
            ASSERT_TRUE(Load("Game", window, lang));
            Game().LoadGame();
            RunFor(0.5);
            Check("Game", "playing", window, lang);
            UIGame& game = *Screens().uiGame;
            game.OnHammer();
            Frames(1);
            Check("Game", "hammer armed", window, lang);
            game.OnCloseBoosterPanel();
            game.OnMagic();
            Frames(1);
            Check("Game", "magic armed", window, lang);
            game.OnCloseBoosterPanel();
            for (const PropType type : {PropType::Freezing, PropType::Hammer, PropType::Magic}) {
                Screens().uiBuyItem->Show(type);
                RunFor(0.5);
                Check("Game", std::string("buying ") + UIBuyItem::NameKeyOf(type), window, lang);
                Screens().uiBuyItem->Hide();
                RunFor(0.5);
            }
            PropManager::Instance()->Freezing();
            RunFor(0.5);
            Check("Game", "frozen", window, lang);
            // Every tip a shipped level opens with.
            const Loaded<LevelTips> tips =
                ReadLevelTips(std::filesystem::path(HG_TEST_ASSETS) / "levels" / kLevelTipsFile);
            ASSERT_TRUE(tips.Ok()) << tips.error;
            for (const auto& [level, key] : *tips.data) {
                Screens().uiTip->ShowTip(level, key);
                RunFor(0.5);
                Check("Game", "the tip " + key, window, lang);
                Screens().uiTip->Hide();
                RunFor(0.3);
            }
            Screens().uiSetting->Show(UISetting::SettingType::Pause);
            RunFor(0.5);
            Check("Game", "paused", window, lang);
            Screens().uiSetting->Hide();
            RunFor(0.5);
            Screens().uiGameSuccess->ShowSuccess(9999);
            Screens().uiGameSuccess->Show();
            RunFor(1);
            Check("Game", "level won", window, lang);
        }
    }
}

TEST_F(TextsFitTest, ThePrivacyWindowsFit) {
    for (const Window& window : kWindows) {
        for (const char* lang : kLanguages) {
            ASSERT_TRUE(Load("health", window, lang));
            OtherPP* privacy = nullptr;
            for (OtherPP* found : ComponentIndex::Of<OtherPP>()) privacy = found;
            ASSERT_NE(privacy, nullptr);
            privacy->OnPrivacy();
            Frames(1);
            Check("health", "privacy policy open", window, lang);
            privacy->OnQD();
            Frames(1);
            Check("health", "data list open", window, lang);
        }
    }
}

}  // namespace
}  // namespace hg::test
