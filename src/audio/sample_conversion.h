#pragma once
// The three sample formats a bridge carries, converted to and from the 32-bit floats of its queue.

#include <algorithm>
#include <cstdint>

namespace tavirex {

enum class SampleFormat { F32, I16, U16, Other };

template <class T> struct SampleCodec;

template <> struct SampleCodec<float> {
    static constexpr SampleFormat format = SampleFormat::F32;
    static constexpr float silence = 0.0f;
    static float to_float(float s) { return s; }
    static float from_float(float x) { return x; }
};

template <> struct SampleCodec<std::int16_t> {
    static constexpr SampleFormat format = SampleFormat::I16;
    static constexpr std::int16_t silence = 0;
    static float to_float(std::int16_t s) { return static_cast<float>(s / 32767.0); }
    static std::int16_t from_float(float x) {
        return static_cast<std::int16_t>(std::clamp(static_cast<double>(x) * 32767.0, -32768.0, 32767.0));
    }
};

// The midpoint of this mapping is 32767, not 32768: an empty queue plays 32767.
template <> struct SampleCodec<std::uint16_t> {
    static constexpr SampleFormat format = SampleFormat::U16;
    static constexpr std::uint16_t silence = 32767;
    static float to_float(std::uint16_t s) { return static_cast<float>((s - 32767.0) / 32767.0); }
    static std::uint16_t from_float(float x) {
        return static_cast<std::uint16_t>(std::clamp((static_cast<double>(x) + 1.0) * 32767.0, 0.0, 65535.0));
    }
};

} // namespace tavirex
