/*
 * Parses template files into object plans and creates copies from them. A plan is parsed once and
 * then only read, so any number of copies can come from one template; the Instantiate overloads
 * differ in the placement they give the root and in whether they accept an empty pointer.
 */
#include "platform/assets/Template.h"

#include "platform/core/Log.h"

namespace hg {
namespace {

// "templates/blocks/I2_None" gives "I2_None"; a path without a slash is returned whole.
std::string FileStem(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::shared_ptr<Template> Template::Load(const nlohmann::json& json, const AssetContext& asset) {
    Loaded<detail::ObjectPlan> plan = detail::ParseTemplateFile(json, FileStem(asset.Path()));
    if (!plan.Ok()) return asset.Fail(plan.error);
    auto loaded = std::make_shared<Template>();
    loaded->path_ = asset.Path();
    loaded->plan_ = std::move(*plan.data);
    return loaded;
}

GameObject* Instantiate(const Template& source, Vector3 position, Vector3 eulerDegrees,
                        Transform* parent) {
    detail::RootPlacement placement;
    placement.parent = parent;
    placement.worldPosition = position;
    placement.worldRotation = eulerDegrees.z;
    // front() relies on the plan building at least one root object.
    return detail::BuildPlan(source.Plan(), placement).front();
}

GameObject* Instantiate(const Template& source, Transform* parent) {
    detail::RootPlacement placement;
    // World position and rotation stay unset, which leaves the root its own pose.
    placement.parent = parent;
    return detail::BuildPlan(source.Plan(), placement).front();
}

GameObject* Instantiate(const std::shared_ptr<const Template>& source, Vector3 position,
                        Vector3 eulerDegrees, Transform* parent) {
    if (!source) {
        Log::Error("Instantiate was given no template");
        return nullptr;
    }
    return Instantiate(*source, position, eulerDegrees, parent);
}

GameObject* Instantiate(const std::shared_ptr<const Template>& source, Transform* parent) {
    if (!source) {
        Log::Error("Instantiate was given no template");
        return nullptr;
    }
    return Instantiate(*source, parent);
}

}  // namespace hg
