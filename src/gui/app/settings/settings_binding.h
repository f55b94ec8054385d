#pragma once
// Reading a record from the stored settings and writing it back, both by walking the settings schema.

#include "database/settings_store.h"
#include "gui/app/settings/setting_codec.h"
#include "gui/app/settings/settings_record.h"
#include "gui/app/settings/settings_schema.h"

#include <cmath>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tavirex {

// Sets each field from its stored text: the default when the key is missing, the fallback when the text does
// not parse. Write-only keys are left alone.
class SettingsReader {
  public:
    explicit SettingsReader(const SettingsMap& stored) : stored_(stored) {}

    template <class T> void operator()(const Setting<T>& setting, T& field) const {
        if (setting.use == SettingUse::WriteOnly) return;
        const auto found = stored_.find(std::string(setting.key));
        if (found == stored_.end()) {
            field = setting.default_value;
            return;
        }
        T parsed{};
        field = parse_setting_value(found->second, parsed) ? std::move(parsed) : setting.fallback;
    }

  private:
    const SettingsMap& stored_;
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

// Reads every setting into the record, then makes the current VFO's frequency, mode, filter and DATA flag
// those of VFO A (active_vfo 0) or VFO B, and keeps the scope stream on only with the scope window shown.
template <class Record>
void read_settings(Record& record, const SettingsMap& stored, std::string_view fallback_port_name) {
    const SettingsReader reader(stored);
    visit_settings(record, reader, settings_context(stored, fallback_port_name));
    const bool vfo_a = record.active_vfo == 0;
    record.frequency = vfo_a ? record.frequency_a : record.frequency_b;
    record.mode = vfo_a ? record.mode_a : record.mode_b;
    record.filter = vfo_a ? record.filter_a : record.filter_b;
    record.is_data_mode = vfo_a ? record.is_data_mode_a : record.is_data_mode_b;
    record.scope.scope_enabled = record.scope.scope_enabled && record.scope.scope_show_window;
}

SettingsRecord read_settings_record(const SettingsMap& stored, std::string_view fallback_port_name);

// Every setting as key and value text, in the order they are saved.
template <class Record> SettingPairs settings_pairs(const Record& record) {
    SettingPairs pairs;
    pairs.reserve(212);
    const SettingsWriter writer(pairs);
    visit_settings(record, writer, SettingsContext{});
    return pairs;
}

// When a window's width or height is below its minimum, both become the minimum pair. Returns whether any
// window changed. A size that is not a number is not below anything and stays.
template <class Record> bool apply_minimum_window_sizes(Record& record) {
    bool changed = false;
    for (const auto& info : kWindowGeometries) {
        auto& geometry = record.window_geometry[window_index(info.window)];
        if (geometry.width < info.min_width || geometry.height < info.min_height) {
            geometry.width = info.min_width;
            geometry.height = info.min_height;
            changed = true;
        }
    }
    return changed;
}

// The 22 width and height keys, width then height per window in window order, with the sizes as held.
template <class Record> SettingPairs window_size_pairs(const Record& record) {
    SettingPairs pairs;
    for (const auto& info : kWindowGeometries) {
        const auto& geometry = record.window_geometry[window_index(info.window)];
        pairs.emplace_back(window_setting_key(info.window, GeometryField::Width),
                           format_setting_value(geometry.width));
        pairs.emplace_back(window_setting_key(info.window, GeometryField::Height),
                           format_setting_value(geometry.height));
    }
    return pairs;
}

// The keys of the schema, in order.
std::vector<std::string> setting_keys();

} // namespace tavirex
