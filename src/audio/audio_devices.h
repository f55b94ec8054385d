#pragma once
// The sound cards the audio device layer (SDL2 audio over PulseAudio/PipeWire/ALSA) offers: per direction a
// list in the layer's stable order, the system's default device, and each device's default format.

#include "audio/device_description.h"
#include "audio/sample_conversion.h"
#include "platform/result.h"

#include <optional>
#include <string>
#include <vector>

namespace tavirex {

struct StreamFormat {
    int channels = 0;
    int rate = 0;
    SampleFormat format = SampleFormat::Other;
};

struct AudioDevice {
    AudioDirection direction = AudioDirection::Output;
    // The layer's name for opening the device; empty for "the system's default device".
    std::string open_name;
    std::optional<DeviceDescription> description;
    // The device's default format, or why it cannot be read.
    std::optional<StreamFormat> default_format;
    std::string format_error;
};

// The devices of one direction in the layer's order; an error when the layer cannot list them. Each listing
// holds the layer only while it runs (see AudioLayerUse).
Result<std::vector<AudioDevice>> list_audio_devices(AudioDirection direction);

// The system's default device of a direction, opened by the empty name; none when there is none.
std::optional<AudioDevice> default_audio_device(AudioDirection direction);

// The descriptions of a device list, as the label and lookup rules take them.
DeviceList descriptions_of(const std::vector<AudioDevice>& devices);

// The devices of a direction as descriptions; an empty list when they cannot be listed.
DeviceList list_device_descriptions(AudioDirection direction);

} // namespace tavirex
