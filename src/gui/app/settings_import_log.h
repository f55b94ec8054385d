#pragma once
// The settings keys an import wrote on the store's worker before the window thread took its result. A save's
// snapshot is the running state, which holds the old values of those keys until the result is applied: such a
// save (the close's among them) leaves them as the import wrote them.

#include "database/settings_store.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace tavirex {

class SettingsImportLog {
  public:
    // The import committed these keys (the worker's); its number, for `applied`.
    std::uint64_t note(const SettingsMap& written);
    // The window thread has applied import `number` to the running state.
    void applied(std::uint64_t number);
    // The imports applied so far, as a snapshot of the running state holds them (the window thread's).
    std::uint64_t applied_count() const;
    // The pairs without the keys of imports after `applied_before`: what a snapshot taken then may write.
    SettingPairs without_newer(SettingPairs pairs, std::uint64_t applied_before) const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::unordered_set<std::string>> imports_; // import n is imports_[n - 1]
    std::uint64_t applied_ = 0;
};

} // namespace tavirex
