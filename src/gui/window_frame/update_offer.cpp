#include "gui/window_frame/update_offer.h"

namespace tavirex {

bool check_for_update() {
    return false;
}

} // namespace tavirex
