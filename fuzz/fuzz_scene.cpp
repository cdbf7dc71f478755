// Scenes and templates, read as the game reads them (comments allowed, over the shipped assets
// so instances of real templates resolve) and, when accepted, built headless and torn down.
// A refusal names the file and builds nothing.
#include "fuzz/FuzzSupport.h"
#include "platform/assets/AssetsFolder.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/json/JsonText.h"

using namespace hg;

namespace {

// The loader leaves its refusal in the context, so the object passed to Load must be the one asked
// for Error.
void CheckScene(const nlohmann::json& json, std::string_view input) {
    const AssetContext context("scenes/Fuzz", "scenes/Fuzz.json", Assets::Root() / "scenes");
    const auto scene = SceneAsset::Load(json, context);
    if (!scene) {
        fuzz::RequireShortMessageNaming(context.Error(), "scenes/Fuzz.json", input);
        return;
    }
    fuzz::Require(scene->Plan().objects.size() <= detail::kMaxPlanObjects, "scenes stay small");
    detail::BuildPlan(scene->Plan(), {});
    // A lower bound rather than equality: the engine may hold more objects than the plan lists,
    // but with a plan of 3 it must not hold fewer than 3.
    fuzz::Require(Engine::Get().Objects().size() >= scene->Plan().objects.size(),
                  "every planned object is built");
    // Built objects live in the engine, so without this reset they would count towards the next
    // input's check and could hide a missing object.
    Engine::Get().ResetForTest();
}

void CheckTemplate(const nlohmann::json& json, std::string_view input) {
    const AssetContext context("templates/Fuzz", "templates/Fuzz.json",
                               Assets::Root() / "templates");
    const auto loaded = Template::Load(json, context);
    if (!loaded) {
        fuzz::RequireShortMessageNaming(context.Error(), "templates/Fuzz.json", input);
        return;
    }
    fuzz::Require(Instantiate(*loaded) != nullptr, "an accepted template instantiates");
    Engine::Get().ResetForTest();
}

}  // namespace

// One parsed value goes through both loaders, whatever the scene check decides, so an input
// refused as a scene is still tried as a template.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::PrepareGameOnce();
    const std::string_view input = fuzz::Text(data, size);
    const Loaded<nlohmann::json> json = ParseJsonText(input, {.comments = true});
    if (!json.Ok()) {
        fuzz::Require(!json.error.empty(), "a refused text says why");
        return 0;
    }
    CheckScene(*json.data, input);
    CheckTemplate(*json.data, input);
    return 0;
}
