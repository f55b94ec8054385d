#pragma once
// The sound cards the sound server offers: per direction its sinks or sources (monitors left out) in the
// server's order, the system's default device, and each device's own sample format. A device is described
// by the server's description as its name and its server name as the detail text.

#include "audio/device_description.h"
#include "audio/sample_conversion.h"
#include "platform/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavirex {

class PulseConnection;

struct StreamFormat {
    int channels = 0;
    int rate = 0;
    SampleFormat format = SampleFormat::Other;
};

struct AudioDevice {
    AudioDirection direction = AudioDirection::Output;
    // The server's name of the sink or source, which a stream opens.
    std::string open_name;
    std::optional<DeviceDescription> description;
    // The device's own format, or why it cannot be read.
    std::optional<StreamFormat> default_format;
    std::string format_error;
};

// The devices of one direction in the server's order; an error when the server cannot list them. Each
// listing holds the layer only while it runs (see AudioLayerUse).
Result<std::vector<AudioDevice>> list_audio_devices(AudioDirection direction);

// The system's default device of a direction; none when the server has none (or cannot be reached).
std::optional<AudioDevice> default_audio_device(AudioDirection direction);

// The descriptions of a device list, as the label and lookup rules take them.
DeviceList descriptions_of(const std::vector<AudioDevice>& devices);

// The devices of a direction as descriptions; an empty list when they cannot be listed.
DeviceList list_device_descriptions(AudioDirection direction);

} // namespace tavirex
