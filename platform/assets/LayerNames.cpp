/*
 * Keeps one process-wide resolver, created on first use; once set it answers for all names,
 * "Default" included, and the built-in answer applies only without one.
 */
#include "platform/assets/LayerNames.h"

#include <utility>

namespace hg {
namespace {

LayerNameResolver& Resolver() {
    static LayerNameResolver resolver;
    return resolver;
}

}  // namespace

void SetLayerNameResolver(LayerNameResolver resolver) {
    Resolver() = std::move(resolver);
}

std::optional<int> ResolveLayerName(std::string_view name) {
    if (const auto& resolver = Resolver()) return resolver(name);
    if (name == "Default") return 0;
    return std::nullopt;
}

}  // namespace hg
