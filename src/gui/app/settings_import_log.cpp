/*
 * Numbers imports from 1 in the order they are noted and filters a save's pairs by those numbers.
 * One mutex guards both the list and the counter, since two threads use them.
 */
#include "gui/app/settings_import_log.h"

#include <algorithm>

namespace tavirex {

std::uint64_t SettingsImportLog::note(const SettingsMap& written) {
    std::unordered_set<std::string> keys;
    for (const auto& [key, value] : written)
        keys.insert(key);
    const std::scoped_lock lock(mutex_);
    imports_.push_back(std::move(keys));
    return imports_.size();
}

void SettingsImportLog::applied(std::uint64_t number) {
    const std::scoped_lock lock(mutex_);
    // The maximum keeps the count from falling when a smaller number comes later.
    applied_ = std::max(applied_, number);
}

std::uint64_t SettingsImportLog::applied_count() const {
    const std::scoped_lock lock(mutex_);
    return applied_;
}

SettingPairs SettingsImportLog::without_newer(SettingPairs pairs, std::uint64_t applied_before) const {
    const std::scoped_lock lock(mutex_);
    if (applied_before >= imports_.size()) return pairs;
    const auto newer = [&](const SettingPair& pair) {
        // With applied_before 1 and three imports, this checks imports_[1] and imports_[2], which
        // are imports 2 and 3.
        for (std::size_t i = applied_before; i < imports_.size(); ++i)
            if (imports_[i].contains(pair.first)) return true;
        return false;
    };
    std::erase_if(pairs, newer);
    return pairs;
}

} // namespace tavirex
