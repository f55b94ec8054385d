#include "audio/audio_devices.h"

#include "audio/audio_layer_use.h"

#include <SDL.h>

namespace tavirex {

namespace {

int capture_flag(AudioDirection direction) {
    return direction == AudioDirection::Input ? 1 : 0;
}

SampleFormat sample_format_of(SDL_AudioFormat format) {
    switch (format) {
    case AUDIO_F32SYS:
        return SampleFormat::F32;
    case AUDIO_S16SYS:
        return SampleFormat::I16;
    case AUDIO_U16SYS:
        return SampleFormat::U16;
    default:
        return SampleFormat::Other;
    }
}

void take_format(AudioDevice& device, int result, const SDL_AudioSpec& obtained) {
    if (result != 0) {
        device.format_error = SDL_GetError();
        return;
    }
    device.default_format = StreamFormat{obtained.channels, obtained.freq, sample_format_of(obtained.format)};
}

} // namespace

Result<std::vector<AudioDevice>> list_audio_devices(AudioDirection direction) {
    const auto use = AudioLayerUse::start();
    if (!use) return make_error(use.error());
    const int count = SDL_GetNumAudioDevices(capture_flag(direction));
    if (count < 0) return make_error(SDL_GetError());
    std::vector<AudioDevice> devices;
    devices.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        AudioDevice device;
        device.direction = direction;
        if (const char* name = SDL_GetAudioDeviceName(i, capture_flag(direction))) {
            device.open_name = name;
            device.description = DeviceDescription{name, std::nullopt, std::nullopt};
        }
        SDL_AudioSpec obtained{};
        take_format(device, SDL_GetAudioDeviceSpec(i, capture_flag(direction), &obtained), obtained);
        devices.push_back(std::move(device));
    }
    return devices;
}

std::optional<AudioDevice> default_audio_device(AudioDirection direction) {
    const auto use = AudioLayerUse::start();
    if (!use) return std::nullopt;
    char* name = nullptr;
    SDL_AudioSpec obtained{};
    if (SDL_GetDefaultAudioInfo(&name, &obtained, capture_flag(direction)) != 0) return std::nullopt;
    AudioDevice device;
    device.direction = direction;
    if (name) device.description = DeviceDescription{name, std::nullopt, std::nullopt};
    SDL_free(name);
    take_format(device, 0, obtained);
    return device;
}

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
