/*
 * Folds 64-bit words into a running state. Bytes and floats are turned into words and all pass
 * through add(), which also counts them; value() mixes state and count without changing either, so
 * adding may continue afterwards.
 */
#pragma once
// A fast 64-bit running fingerprint of bytes, for telling whether a picture changed (not for security).

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tavirex::shell {

class Fingerprint {
  public:
    // The word's position is mixed in (the first uses count 1), so swapped words give another
    // result.
    void add(std::uint64_t word) {
        state_ ^= mix(word + kStep * ++count_);
        state_ = rotl(state_, 27) * kMul + 0x52dce729u;
    }

    // 19 bytes make two full words and a tail holding the length 3 and three bytes. The tail is
    // added even when empty.
    void add_bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        while (size >= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            add(w);
            p += 8;
            size -= 8;
        }
        std::uint64_t tail = size; // the length keeps "ab" + "" apart from "a" + "b"
        std::memcpy(reinterpret_cast<unsigned char*>(&tail) + 1, p, size);
        add(tail);
    }

    // Compares bit patterns, so 0.0 and -0.0 differ.
    void add_float(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        add(bits);
    }

    std::uint64_t value() const { return mix(state_ ^ count_); }

  private:
    static constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
    static constexpr std::uint64_t kStep = 0xC2B2AE3D27D4EB4Full;
    // r must stay within 1 to 63, as a shift by 64 is undefined.
    static std::uint64_t rotl(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }
    static std::uint64_t mix(std::uint64_t x) {
        x ^= x >> 33;
        x *= 0xFF51AFD7ED558CCDull;
        x ^= x >> 33;
        x *= 0xC4CEB9FE1A85EC53ull;
        x ^= x >> 33;
        return x;
    }

    std::uint64_t state_ = 0x27D4EB2F165667C5ull;
    std::uint64_t count_ = 0;
};

} // namespace tavirex::shell
