/*
 * Names the wall piece's two fields, type and isNewGeneration, for its field table.
 */
#include "board/Brick.h"

#include "platform/assets/FieldTable.h"

namespace hg {

void Brick::Describe(FieldTable<Brick>& fields) {
    fields.Add("type", &Brick::type);
    fields.Add("isNewGeneration", &Brick::isNewGeneration);
}

}  // namespace hg
