/*
 * Pairs component classes with text names in the one shared component registry. The class is the
 * template argument and the name a separate string, and the two are spelled alike in each entry.
 * Base classes such as UIPanel and UIDialog get entries of their own beside the classes derived
 * from them.
 */
#include "ui/UIRegistration.h"

#include "platform/assets/ComponentRegistry.h"
#include "ui/ChangeSize.h"
#include "ui/ClockWarning.h"
#include "ui/MyShop.h"
#include "ui/MyShopButton.h"
#include "ui/SafeArea.h"
#include "ui/ShowInfo1.h"
#include "ui/ShowMoneyNotEnoygh.h"
#include "ui/UIConfetti.h"
#include "ui/UILevelCard.h"
#include "ui/UILevelPath.h"
#include "ui/UIManager.h"

namespace hg {

void RegisterUITypes() {
    ComponentRegistry& registry = ComponentRegistry::Get();
    // The includes above name only part of these classes. UIPanel, UIDialog, UIHome and the others
    // without an include here arrive through ui/UIManager.h, so dropping an include there can stop
    // this function from compiling.
    registry.Register<UIPanel>("UIPanel");
    registry.Register<UIDialog>("UIDialog");
    registry.Register<UIHome>("UIHome");
    registry.Register<UILevelPath>("UILevelPath");
    registry.Register<UILevelCard>("UILevelCard");
    registry.Register<UIHeartDisplay>("UIHeartDisplay");
    registry.Register<BarHeartManager>("BarHeartManager");
    registry.Register<UIHeartInfo>("UIHeartInfo");
    registry.Register<UIGame>("UIGame");
    registry.Register<UIGameSuccess>("UIGameSuccess");
    registry.Register<UIOutOfTime>("UIOutOfTime");
    registry.Register<UIGameFail>("UIGameFail");
    registry.Register<UIReplay>("UIReplay");
    registry.Register<UIRevive>("UIRevive");
    registry.Register<UICoinDisplay>("UICoinDisplay");
    registry.Register<UITutorial>("UITutorial");
    registry.Register<UITip>("UITip");
    registry.Register<UIToast>("UIToast");
    registry.Register<UISetting>("UISetting");
    registry.Register<UIShop>("UIShop");
    registry.Register<UIBuyItem>("UIBuyItem");
    registry.Register<MyShop>("MyShop");
    registry.Register<MyShopButton>("MyShopButton");
    registry.Register<ShowInfo1>("ShowInfo1");
    // The string is not derived from the class, so renaming the class leaves the registered name
    // as it was.
    registry.Register<ShowMoneyNotEnoygh>("ShowMoneyNotEnoygh");
    registry.Register<SafeArea>("SafeArea");
    registry.Register<ChangeSize>("ChangeSize");
    registry.Register<ClockWarning>("ClockWarning");
    registry.Register<UIConfetti>("UIConfetti");
    registry.Register<UIManager>("UIManager");
}

}  // namespace hg
