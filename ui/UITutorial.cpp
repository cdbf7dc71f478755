/*
 * Describes only the UIPanel base, adding no fields of its own.
 */
#include "ui/UITutorial.h"

#include "platform/assets/FieldTable.h"

namespace hg {

void UITutorial::Describe(FieldTable<UITutorial>& fields) {
    fields.AddBase<UIPanel>();
}

}  // namespace hg
