#include "gui/app/settings/settings_binding.h"

namespace tavirex {
namespace {

// Lists the keys without reading or writing anything.
struct KeyCollector {
    std::vector<std::string>& keys;
    template <class T> void operator()(const Setting<T>& setting, const T&) const {
        keys.emplace_back(setting.key);
    }
};

} // namespace

SettingsContext settings_context(const SettingsMap& stored, std::string_view fallback_port_name) {
    SettingsContext context;
    context.fallback_port_name = fallback_port_name;
    // The default speed follows the stored model text itself, not the model it parses to.
    const auto radio = stored.find("selected_radio");
    if (radio != stored.end())
        if (const auto model = radio_model_from_text(radio->second))
            context.default_baud_rate = radio_model_info(*model).default_baud_rate;
    return context;
}

SettingsRecord read_settings_record(const SettingsMap& stored, std::string_view fallback_port_name) {
    SettingsRecord record;
    read_settings(record, stored, fallback_port_name);
    return record;
}

std::vector<std::string> setting_keys() {
    std::vector<std::string> keys;
    const SettingsRecord record;
    const KeyCollector collector{keys};
    visit_settings(record, collector, SettingsContext{});
    return keys;
}

} // namespace tavirex
