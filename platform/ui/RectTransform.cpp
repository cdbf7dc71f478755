#include "platform/ui/RectTransform.h"

// Plain data: the layout pass that reads it comes with the widgets.
