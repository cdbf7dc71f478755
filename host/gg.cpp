/*
 * Sends state 0 to the Constant bridge when one exists.
 */
#include "host/gg.h"

#include "host/Constant.h"

namespace hg {

void gg::gg1() const {
    if (Constant* bridge = Constant::instance()) bridge->changeState(0);
}

}  // namespace hg
