#pragma once
// Cuts CI-V frames out of the bytes received from the radio, and keeps that buffer bounded whatever a
// peer sends.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tavirex {

// An unfinished frame (FE FE without FD) is given up once the buffer holds more than this.
inline constexpr std::size_t kUnterminatedFrameLimit = 1024;
// Bytes kept when trimming a buffer that cannot hold a frame: the newest ones, so a trailing FE that may
// start the next preamble survives.
inline constexpr std::size_t kReceiveBytesKept = 1024;
// No pass leaves more than this in the buffer (an endless run of FE bytes would otherwise grow it).
inline constexpr std::size_t kReceiveBufferCeiling = 2048;

// Walks the buffer one complete frame at a time; `finish` then removes what was consumed. Each frame takes
// along whatever came before its preamble. The spans returned stay valid until `finish`.
class CivFrameCutter {
  public:
    explicit CivFrameCutter(std::vector<std::uint8_t>& buffer) : buffer_(buffer) {}
    CivFrameCutter(const CivFrameCutter&) = delete;
    CivFrameCutter& operator=(const CivFrameCutter&) = delete;

    // The next complete frame, FE FE up to and including its FD; none once no complete frame is left.
    std::optional<std::span<const std::uint8_t>> next();
    // Drops the consumed bytes and applies the bounds.
    void finish();

  private:
    std::vector<std::uint8_t>& buffer_;
    std::size_t consumed_ = 0;
    bool stopped_ = false;
    bool no_preamble_ = false;
};

} // namespace tavirex
