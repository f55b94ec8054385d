#pragma once
// The offer of a newer version at start.

namespace tavirex {

// Whether the user chose to download a newer version (the program then ends at once). No download page is
// asked yet, so there is never a newer version to offer.
bool check_for_update();

} // namespace tavirex
