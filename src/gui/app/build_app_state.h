#pragma once
// Builds the one application state at start from the serial ports, "memories.db", the settings,
// "waterfall_history.bin" and "info.txt". Starts nothing and connects nothing; its only writes are the help
// text (when the file is missing) and window sizes raised to their minimum.

#include "gui/app/app_state.h"

namespace tavirex {

inline constexpr const char* kReadyStatusText = "Prêt (memories.db actif)";
inline constexpr const char* kMinimumSizeCorrectedLine =
    "⚠️ Dimensions des viewports inférieures aux formats minima détectées au lancement : Correction "
    "automatique "
    "et persistance SQLite WAL effectuées.\n";

// The main bar's status, and the start of the standard-error line, when "memories.db" cannot be used.
inline constexpr const char* kStoreFailureText = "Erreur memories.db : {}";
// Added when the settings could not be read: the program runs on the defaults and does not save over them.
inline constexpr const char* kDefaultsInUseText = " (réglages par défaut, non enregistrés)";

// Never fails: every outside failure falls back to a default. A store that cannot be opened, read or written
// (a locked one included: the GUI thread's store wait bounds how long that takes) is said so on standard
// error and in `ui.store_error`, which the main bar shows.
AppState build_app_state(AppServices services = {});

} // namespace tavirex
