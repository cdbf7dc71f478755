/*
 * Registers the text widget's string, colour and size in a field table under their member names.
 */
#include "platform/ui/Text.h"

#include "platform/assets/FieldTable.h"

namespace hg {

void Text::Describe(FieldTable<Text>& fields) {
    fields.Add("text", &Text::text);
    fields.Add("color", &Text::color);
    fields.Add("fontSize", &Text::fontSize);
}

}  // namespace hg
