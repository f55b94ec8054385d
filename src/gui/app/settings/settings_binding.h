#pragma once
// Reading the state from the stored settings and writing it back, both by walking the settings schema.

#include "database/settings_store.h"
#include "gui/app/app_state.h"
#include "gui/app/settings/setting_codec.h"
#include "gui/app/settings/settings_schema.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tavirex {

// The console line for a stored value outside its key's bounds, which then reads as the key's default.
void report_setting_out_of_bounds(std::string_view key, std::string_view stored);

// What a read does with a key the map does not hold.
enum class MissingSetting : std::uint8_t {
    TakesDefault, // the start: the key's default
    KeepsField,   // an import: the running value stays
};

// Sets each field from its stored text: the default when the key is missing (or the field kept, as asked),
// the fallback when the text does not parse. Write-only keys are left alone.
class SettingsReader {
  public:
    explicit SettingsReader(const SettingsMap& stored, MissingSetting missing = MissingSetting::TakesDefault)
        : stored_(stored), missing_(missing) {}

    template <class T> void operator()(const Setting<T>& setting, T& field) const {
        if (setting.use == SettingUse::WriteOnly) return;
        const auto found = stored_.find(std::string(setting.key));
        if (found == stored_.end()) {
            if (missing_ == MissingSetting::TakesDefault) field = setting.default_value;
            return;
        }
        T parsed{};
        if (!parse_setting_value(found->second, parsed)) {
            field = setting.fallback;
        } else if (!setting.bounds.admits(parsed)) {
            report_setting_out_of_bounds(setting.key, found->second);
            field = setting.default_value;
        } else {
            field = std::move(parsed);
        }
    }

  private:
    const SettingsMap& stored_;
    MissingSetting missing_;
};

// Appends one key and value text per setting, in schema order.
class SettingsWriter {
  public:
    explicit SettingsWriter(SettingPairs& pairs) : pairs_(pairs) {}

    template <class T> void operator()(const Setting<T>& setting, const T& field) const {
        if constexpr (std::is_floating_point_v<T>) {
            // The larger of the held value and the minimum; a size that is not a number gives the minimum.
            if (setting.write_minimum) {
                pairs_.emplace_back(setting.key,
                                    format_setting_value(std::fmax(field, *setting.write_minimum)));
                return;
            }
        }
        pairs_.emplace_back(setting.key, format_setting_value(field));
    }

  private:
    SettingPairs& pairs_;
};

// The defaults that depend on the stored texts and on the serial ports found at start.
SettingsContext settings_context(const SettingsMap& stored, std::string_view fallback_port_name);

// Reads every setting into the state, then keeps the scope stream on only with the scope window shown.
void read_settings(AppState& state, const SettingsMap& stored, std::string_view fallback_port_name,
                   MissingSetting missing = MissingSetting::TakesDefault);

// Every setting as key and value text, in the order they are saved.
SettingPairs settings_pairs(const AppState& state);

// When a window's width or height is below its minimum, both become the minimum pair. Returns whether any
// window changed. A size that is not a number is not below anything and stays.
bool apply_minimum_window_sizes(PersistedSettings& settings);

// The 22 width and height keys, width then height per window in the saved order, with the sizes as held.
SettingPairs window_size_pairs(const PersistedSettings& settings);

// The keys of the schema, in order.
std::vector<std::string> setting_keys();

} // namespace tavirex
