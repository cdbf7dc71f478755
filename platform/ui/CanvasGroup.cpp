#include "platform/ui/CanvasGroup.h"

// Plain data: the widgets read it when they draw and when pointer input is routed.
