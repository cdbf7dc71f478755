/*
 * Lets a scenario script find the host's buttons by kind, play the host's part and read the
 * current language. Buttons are looked up in the scene each time one is asked for; answers go to
 * the headless recorder, and messages go through HostActivity. The remaining operations call the
 * game's button and sound methods directly. Where an operation checks for something it needs and
 * finds it missing, the script gets a failed result with the reason.
 */
#include "app/HostScenario.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/ScenarioOperations.h"
#include "app/ScenarioState.h"
#include "game/LocalizationManager.h"
#include "game/SoundManager.h"
#include "host/ButtonMgr.h"
#include "host/Constant.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/backend/headless/HeadlessRecorder.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/host/HostActivity.h"

namespace hg {
namespace {

using BTN = ButtonMgr::BTN;

// The names cover every kind in BTN, whether or not the scene has such a button, while find
// searches the scene as it is at that moment. If several buttons share a kind, the first one found
// is returned; if there is none, the result is null.
void RegisterButtonTargets() {
    NamedTargets targets;
    for (const auto& entry : EnumeratorNames<BTN>()) targets.names.push_back(entry.first);
    targets.find = [](std::string_view name) -> Object* {
        for (ButtonMgr* button : Engine::Get().FindComponents<ButtonMgr>()) {
            if (EnumName(button->name) == name) return &button->gameObject();
        }
        return nullptr;
    };
    RegisterNamedTargets("ButtonMgr", std::move(targets));
}

// The scenario runs headless, so the host is the recorder.
HeadlessRecorder* Recorder() {
    // The cast gives null when there is no backend or it is of another class, and Host.Answer
    // turns that into a failed result.
    return dynamic_cast<HeadlessRecorder*>(HostActivity::Backend());
}

// Takes a pointer to a member function, so the three toggles below share one body and differ only
// in the method that is called on the manager.
void RegisterSoundToggle(const char* name, void (SoundManager::*toggle)()) {
    RegisterManagerOperation<SoundManager>(
        name, "SoundManager", {},
        [toggle](SoundManager& sound, const OperationArguments&) { (sound.*toggle)(); });
}

void RegisterOperations() {
    // From the first answer on, the recorder acts as the Android host: the bridge (outside
    // test mode) calls it, and the calls show in the state's `host`.
    ScenarioOperations::Register(
        "Host.Answer", {OperationArgument::Text, OperationArgument::Text},
        [](const OperationArguments& args) {
            HeadlessRecorder* recorder = Recorder();
            if (!recorder) return OperationResult::Fail("this run has no host recorder");
            recorder->SetHostAnswer(args.Text(0), args.Text(1));
            return OperationResult::Ok();
        });
    // A message from the host, delivered at the start of the next frame: `call Host.Send
    // RewardNode RewardSuccess` is a rewarded video's reward arriving.
    ScenarioOperations::Register("Host.Send", {OperationArgument::Text, OperationArgument::Text},
                                 [](const OperationArguments& args) {
                                     // The third argument is fixed, as a script gives only two
                                     // texts. Ok means that the message was handed over, not that
                                     // anything has received it.
                                     HostActivity::SendMessage(args.Text(0), args.Text(1), "");
                                     return OperationResult::Ok();
                                 });
    ScenarioOperations::Register("ButtonMgr.clickReward", {}, [](const OperationArguments&) {
        // Tested first, so clickReward is called only while a Constant exists.
        if (!Constant::instance())
            return OperationResult::Fail("there is no Constant in this scene");
        ButtonMgr::clickReward();
        return OperationResult::Ok();
    });
    ScenarioOperations::Register("ButtonMgr.changeLang", {}, [](const OperationArguments&) {
        ButtonMgr::changeLang();
        return OperationResult::Ok();
    });
    RegisterSoundToggle("SoundManager.ToggleSound", &SoundManager::ToggleSound);
    RegisterSoundToggle("SoundManager.ToggleMusic", &SoundManager::ToggleMusic);
    RegisterSoundToggle("SoundManager.ToggleShock", &SoundManager::ToggleShock);
}

}  // namespace

void RegisterHostScenarioSupport() {
    // With no table there is no language to report, so reading this value early gives null and not
    // an error.
    ScenarioState::RegisterProvider("lang", [] {
        const LocalizationManager* table = LocalizationManager::IfMade();
        return table ? nlohmann::json(table->language()) : nlohmann::json(nullptr);
    });
    RegisterButtonTargets();
    RegisterOperations();
}

}  // namespace hg
