/*
 * Reads physics settings from JSON and puts them in force in one go. The file loader parses the
 * text and hands it to LoadPhysicsSettings, which fills a config that starts from the defaults,
 * passing it through the Read functions. Each of them returns false at its first problem, and
 * Problems keeps the wording for the caller. Only a config read to the end replaces the shared
 * loaded and current ones, after which the physics world is told to take up the new gravity and
 * collision rules.
 */
#include "platform/physics/PhysicsSettings.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/files/WholeFile.h"
#include "platform/json/JsonText.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsConfig.h"
#include "platform/physics/PhysicsWorld.h"

namespace hg {
namespace {

using nlohmann::json;
using physics::PhysicsConfig;

// Collects the first problem found; parsing stops there and nothing is applied.
// Keeps the first problem found, as "SOURCE: PATH: MESSAGE".
class Problems final {
  public:
    explicit Problems(std::string_view source) : source_(source) {}
    // Returns false in every case, so a reader can report and fail in one statement. Later reports
    // do not replace the first.
    bool Report(const std::string& path, const std::string& message) {
        if (!first_) first_ = std::string(source_) + ": " + path + ": " + message;
        return false;
    }
    std::optional<std::string> First() const { return first_; }

  private:
    // A view, not a copy: the caller's source text must outlive this object.
    std::string_view source_;
    std::optional<std::string> first_;
};

bool ReadGravity(const json& value, PhysicsConfig& config, Problems& problems) {
    // The type and size are tested before the elements, since indexing a value that is not an
    // array throws.
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
        return problems.Report("gravity", "must be an array of two numbers [x, y]");
    }
    const Vector2 gravity{value[0].get<float>(), value[1].get<float>()};
    // A JSON number can be finite as a double and still too large for a float, such as 1e39.
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y)) {
        return problems.Report("gravity", "must be finite");
    }
    config.gravity = gravity;
    return true;
}

bool ReadLayers(const json& value, PhysicsConfig& config, Problems& problems) {
    if (!value.is_array()) return problems.Report("layers", "must be an array");
    // Kept apart from `config`, which gains names as the loop runs. That lets the checks below
    // tell an engine layer from one named earlier in this list.
    const PhysicsConfig builtIn = PhysicsConfig::Defaults();
    for (size_t i = 0; i < value.size(); ++i) {
        const std::string path = "layers[" + std::to_string(i) + "]";
        const json& entry = value[i];
        // Both keys must be known to exist before they are read: looking up a missing key in a
        // const object is not allowed. Other keys in an entry are ignored.
        if (!entry.is_object() || !entry.contains("layer") || !entry.contains("name")) {
            return problems.Report(path, "must be an object with \"layer\" and \"name\"");
        }
        const json& number = entry["layer"];
        // Accepts whole numbers only; 12.0 is a float to the library and is refused. An unsigned
        // value too large for int64_t turns negative in the conversion, so the first range test
        // catches it.
        if (!number.is_number_integer() || number.get<int64_t>() < 0 ||
            number.get<int64_t>() >= physics::kLayerCount) {
            return problems.Report(path + ".layer", "must be an integer from 0 to 31");
        }
        const json& name = entry["name"];
        if (!name.is_string() || name.get<std::string>().empty()) {
            return problems.Report(path + ".name", "must be a non-empty string");
        }
        const auto layer = static_cast<size_t>(number.get<int64_t>());
        const std::string text = name.get<std::string>();
        if (!builtIn.layerNames[layer].empty()) {
            return problems.Report(path + ".layer", "layer " + std::to_string(layer) +
                                                        " is the engine's own \"" +
                                                        builtIn.layerNames[layer] + "\"");
        }
        if (!config.layerNames[layer].empty()) {
            return problems.Report(path + ".layer",
                                   "layer " + std::to_string(layer) + " is named twice");
        }
        // Compares with the built-in names as well as those read so far. A name must lead to one
        // layer, because LayerNamed stops at the first match. Unnamed layers hold empty strings,
        // which `text` cannot equal here.
        for (const std::string& other : config.layerNames) {
            if (other == text) {
                return problems.Report(path + ".name",
                                       "\"" + Excerpt(text) + "\" names two layers");
            }
        }
        config.layerNames[layer] = text;
    }
    return true;
}

std::optional<int> LayerNamed(const PhysicsConfig& config, const std::string& name) {
    for (int layer = 0; layer < physics::kLayerCount; ++layer) {
        if (config.layerNames[static_cast<size_t>(layer)] == name) return layer;
    }
    return std::nullopt;
}

bool ReadIgnoredCollisions(const json& value, PhysicsConfig& config, Problems& problems) {
    if (!value.is_array()) return problems.Report("ignoredCollisions", "must be an array");
    for (size_t i = 0; i < value.size(); ++i) {
        const std::string path = "ignoredCollisions[" + std::to_string(i) + "]";
        const json& pair = value[i];
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
            return problems.Report(path, "must be a pair of layer names");
        }
        std::optional<int> layers[2];
        for (size_t side = 0; side < 2; ++side) {
            const std::string name = pair[side].get<std::string>();
            layers[side] = LayerNamed(config, name);
            if (!layers[side]) {
                return problems.Report(path + "[" + std::to_string(side) + "]",
                                       "no layer is named \"" + Excerpt(name) + "\"");
            }
        }
        // Listing a pair only switches its collision off; pairs not listed keep the default, which
        // is to collide. Naming the same layer on both sides stops that layer's objects colliding
        // with one another.
        config.SetCollide(*layers[0], *layers[1], false);
    }
    return true;
}

bool ReadSettings(const json& settings, PhysicsConfig& config, Problems& problems) {
    if (!settings.is_object()) return problems.Report("(root)", "must be a JSON object");
    // Unknown keys are refused before anything is read, so a misspelt setting is reported instead
    // of silently leaving its default in place.
    for (const auto& item : settings.items()) {
        const std::string& key = item.key();
        if (key != "gravity" && key != "layers" && key != "ignoredCollisions" &&
            key != "queriesHitTriggers") {
            return problems.Report(key, "is not a physics setting");
        }
    }
    // Every setting is optional; one that is absent keeps its value from the defaults, not from
    // the settings in force before.
    if (settings.contains("gravity") && !ReadGravity(settings["gravity"], config, problems)) {
        return false;
    }
    if (settings.contains("layers") && !ReadLayers(settings["layers"], config, problems)) {
        return false;
    }
    // After the layers: the pairs name them.
    if (settings.contains("ignoredCollisions") &&
        !ReadIgnoredCollisions(settings["ignoredCollisions"], config, problems)) {
        return false;
    }
    if (settings.contains("queriesHitTriggers")) {
        if (!settings["queriesHitTriggers"].is_boolean()) {
            return problems.Report("queriesHitTriggers", "must be true or false");
        }
        config.queriesHitTriggers = settings["queriesHitTriggers"].get<bool>();
    }
    return true;
}

}  // namespace

std::optional<std::string> LoadPhysicsSettings(const nlohmann::json& settings,
                                               std::string_view source) {
    Problems problems(source);
    PhysicsConfig config = PhysicsConfig::Defaults();
    // None means success to the caller, so each failing path in the readers has to go through
    // Report. One that returned false without it would make a refusal look like a successful load.
    if (!ReadSettings(settings, config, problems)) return problems.First();
    // The loaded copy is what an engine reset goes back to, the current one is what the simulation
    // uses now. Both are set before the world is touched, because ApplyGravity reads the current
    // config, as does the world's constructor if this is its first use.
    physics::LoadedConfig() = config;
    physics::CurrentConfig() = config;
    auto& world = physics::PhysicsWorld::Get();
    world.ApplyGravity();
    // Colliders that already have fixtures were filtered under the old matrix, so their contacts
    // must be judged again.
    world.RefilterAll();
    return std::nullopt;
}

std::optional<std::string> LoadPhysicsSettingsFile(const std::string& path) {
    const FileRead read = ReadWholeFile(path);
    if (!read) return path + ": cannot open the physics settings";
    // Read with the default options, so comments in this file are a parse error and the usual
    // depth limit applies.
    const Loaded<nlohmann::json> settings = ParseJsonText(read.text);
    if (!settings.Ok()) return path + ": " + settings.error;
    return LoadPhysicsSettings(*settings.data, path);
}

}  // namespace hg
