#pragma once
// A sound card as the audio device layer reports it, and the two directions a device can serve.

#include <optional>
#include <string>
#include <vector>

namespace tavirex {

enum class AudioDirection { Input, Output };

// The device's name and up to two detail texts. From the sound server the name is the sink's or source's
// description ("USB Audio CODEC Analog Stereo") and the first detail its server name, which tells apart two
// cards of one model; there is no second detail.
struct DeviceDescription {
    std::string name;
    std::optional<std::string> first_detail;
    std::optional<std::string> second_detail;
};

// The devices of one direction in the layer's order; absent where a device's description cannot be read.
using DeviceList = std::vector<std::optional<DeviceDescription>>;

} // namespace tavirex
