/*
 * Queries the PulseAudio server for its sinks, sources and defaults and turns the replies into
 * AudioDevice values. A query takes the connection's lock, sends an asynchronous request and waits
 * while callbacks fill a struct on the waiting function's stack, the last callback signalling the
 * end. The public queries hold the audio layer around this, then filter or search the result;
 * nothing is cached between calls.
 */
#include "audio/audio_devices.h"

#include "audio/audio_layer_use.h"

#include <pulse/pulseaudio.h>

namespace tavirex {

namespace {

// Only native byte order maps to F32 or I16; a 24-bit card, for example, becomes Other, which
// AudioStream::open refuses.
SampleFormat sample_format_of(pa_sample_format_t format) {
    switch (format) {
    case PA_SAMPLE_FLOAT32NE:
        return SampleFormat::F32;
    case PA_SAMPLE_S16NE:
        return SampleFormat::I16;
    default:
        return SampleFormat::Other;
    }
}

// A sink or source as the server's list gives it.
struct ListedDevice {
    AudioDevice device;
    bool monitor = false;
};

AudioDevice device_of(AudioDirection direction, const char* name, const char* description,
                      const pa_sample_spec& layout) {
    AudioDevice device;
    device.direction = direction;
    if (name) device.open_name = name;
    // Reads open_name, so it must follow the assignment above; an empty description counts as
    // none.
    if (description && *description)
        device.description = DeviceDescription{description, device.open_name, std::nullopt};
    // Sets either default_format or format_error, never both; a valid layout with an unsupported
    // sample type still gets a format, marked Other.
    if (pa_sample_spec_valid(&layout))
        device.default_format =
            StreamFormat{layout.channels, static_cast<int>(layout.rate), sample_format_of(layout.format)};
    else
        device.format_error = "format du périphérique illisible";
    return device;
}

struct Listing {
    const PulseConnection* connection;
    std::vector<ListedDevice> devices;
};

void on_sink(pa_context*, const pa_sink_info* info, int end, void* userdata) {
    auto& listing = *static_cast<Listing*>(userdata);
    // PulseAudio calls once per sink with end at 0, then once more without an info: two sinks make
    // three calls, and the third wakes list_all.
    if (end || !info) return listing.connection->signal();
    listing.devices.push_back(
        {device_of(AudioDirection::Output, info->name, info->description, info->sample_spec), false});
}

void on_source(pa_context*, const pa_source_info* info, int end, void* userdata) {
    auto& listing = *static_cast<Listing*>(userdata);
    if (end || !info) return listing.connection->signal();
    // Monitors are marked rather than dropped, because default_audio_device must still find one
    // that is the system's default.
    listing.devices.push_back(
        {device_of(AudioDirection::Input, info->name, info->description, info->sample_spec),
         info->monitor_of_sink != PA_INVALID_INDEX});
}

Result<std::vector<ListedDevice>> list_all(const PulseConnection& connection, AudioDirection direction) {
    // The callbacks write into this local through a raw pointer, so it has to outlive the request.
    Listing listing{&connection, {}};
    const auto locked = connection.lock();
    pa_operation* operation =
        direction == AudioDirection::Output
            ? pa_context_get_sink_info_list(connection.context(), on_sink, &listing)
            : pa_context_get_source_info_list(connection.context(), on_source, &listing);
    if (!connection.wait_for(operation)) return make_error(connection.last_error());
    // A member is not moved implicitly on return; without std::move the whole list would be
    // copied.
    return std::move(listing.devices);
}

struct ServerDefaults {
    const PulseConnection* connection;
    bool answered = false;
    std::string sink, source;
};

void on_server_info(pa_context*, const pa_server_info* info, void* userdata) {
    auto& defaults = *static_cast<ServerDefaults*>(userdata);
    // The names belong to the server's reply and last only for this callback, hence the copies.
    if (info && info->default_sink_name) defaults.sink = info->default_sink_name;
    if (info && info->default_source_name) defaults.source = info->default_source_name;
    defaults.answered = true;
    defaults.connection->signal();
}

// The server's default device name of a direction; empty when it has none.
std::string default_name(const PulseConnection& connection, AudioDirection direction) {
    ServerDefaults defaults{&connection, false, {}, {}};
    const auto locked = connection.lock();
    // A failed query and a server without a default both come back as an empty name.
    if (!connection.wait_for(pa_context_get_server_info(connection.context(), on_server_info, &defaults)))
        return {};
    return direction == AudioDirection::Output ? defaults.sink : defaults.source;
}

} // namespace

Result<std::vector<AudioDevice>> list_audio_devices(AudioDirection direction) {
    const auto use = AudioLayerUse::start();
    if (!use) return make_error(use.error());
    auto listed = list_all(use->connection(), direction);
    if (!listed) return make_error(listed.error());
    std::vector<AudioDevice> devices;
    devices.reserve(listed->size());
    for (auto& entry : *listed)
        if (!entry.monitor) devices.push_back(std::move(entry.device));
    return devices;
}

std::optional<AudioDevice> default_audio_device(AudioDirection direction) {
    const auto use = AudioLayerUse::start();
    if (!use) return std::nullopt;
    const std::string name = default_name(use->connection(), direction);
    if (name.empty()) return std::nullopt;
    // Searches the unfiltered list; a device that vanished since the name was read gives none.
    auto listed = list_all(use->connection(), direction);
    if (!listed) return std::nullopt;
    for (auto& entry : *listed)
        if (entry.device.open_name == name) return std::move(entry.device);
    return std::nullopt;
}

// Keeps one entry per device, described or not, so an index means the same device in both lists.
DeviceList descriptions_of(const std::vector<AudioDevice>& devices) {
    DeviceList list;
    list.reserve(devices.size());
    for (const auto& device : devices)
        list.push_back(device.description);
    return list;
}

DeviceList list_device_descriptions(AudioDirection direction) {
    auto devices = list_audio_devices(direction);
    return devices ? descriptions_of(*devices) : DeviceList{};
}

} // namespace tavirex
