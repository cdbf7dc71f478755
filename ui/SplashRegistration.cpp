/*
 * Enters five component classes in the shared registry, each under a string equal to its class
 * name; if a class is renamed, its string has to stay for existing scene files.
 */
#include "ui/SplashRegistration.h"

#include "platform/assets/ComponentRegistry.h"
#include "ui/ClearData.h"
#include "ui/ForceQuit.h"
#include "ui/Pause.h"
#include "ui/SplashScreen.h"
#include "ui/UILoading.h"

namespace hg {

void RegisterSplashTypes() {
    ComponentRegistry& registry = ComponentRegistry::Get();
    registry.Register<SplashScreen>("SplashScreen");
    registry.Register<UILoading>("UILoading");
    registry.Register<Pause>("Pause");
    registry.Register<ForceQuit>("ForceQuit");
    registry.Register<ClearData>("ClearData");
}

}  // namespace hg
