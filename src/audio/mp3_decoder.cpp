/*
 * Decodes MP3 bytes held in memory by giving libmpg123 its own read and seek callbacks over a
 * Source. Mp3Decoder::open fixes the output to 16-bit samples and finds the rate and channel
 * count, which read and length then rely on. The library keeps a bare pointer to the Source, so
 * the Source must stay at one address and outlive the handle; the moves and the destructor are
 * ordered for that.
 */
#include "audio/mp3_decoder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mpg123.h>
#include <mutex>
#include <system_error>
#include <utility>

namespace tavirex {

struct Mp3Decoder::Source {
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
};

namespace {

mpg123_handle* handle_of(void* handle) {
    return static_cast<mpg123_handle*>(handle);
}

// The reader callbacks libmpg123 calls instead of read() and lseek().
mpg123_ssize_t read_memory(void* user, void* buffer, size_t count) {
    auto& source = *static_cast<Mp3Decoder::Source*>(user);
    // The position stays within 0 and the size, as seek_memory refuses anything else, so this
    // subtraction cannot wrap. At the end n is 0, which libmpg123 takes as the end of the file.
    const std::size_t n = std::min(count, source.bytes.size() - source.position);
    // An empty file has no data pointer to copy from, even for nothing.
    if (n > 0) std::memcpy(buffer, source.bytes.data() + source.position, n);
    source.position += n;
    return static_cast<mpg123_ssize_t>(n);
}

off_t seek_memory(void* user, off_t offset, int whence) {
    auto& source = *static_cast<Mp3Decoder::Source*>(user);
    const off_t size = static_cast<off_t>(source.bytes.size());
    off_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<off_t>(source.position);
    if (whence == SEEK_END) base = size;
    const off_t target = base + offset;
    // A target equal to the size is allowed: it is the end of the file, where the next read gives
    // 0 bytes. With 1000 bytes, SEEK_END and -128 lead to 872, while SEEK_SET and 1001 are
    // refused.
    if (target < 0 || target > size) return -1;
    source.position = static_cast<std::size_t>(target);
    return target;
}

// For errors met before there is a handle; once one exists, mpg123_strerror gives the text of that
// handle's last error.
std::string library_error(int code) {
    return mpg123_plain_strerror(code);
}

} // namespace

Result<std::vector<std::uint8_t>> read_sound_file(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return make_error(error.message());
    // Checked before the buffer is allocated, so an oversized file costs no memory. The shift
    // turns bytes into Mio: 64 << 20 is shown as 64.
    if (size > kMaxSoundFileBytes)
        return make_error("fichier trop volumineux (plus de " + std::to_string(kMaxSoundFileBytes >> 20) +
                          " Mio)");
    std::ifstream file(path, std::ios::binary);
    // A stream that fails to open need not set errno, so EIO stands in when it is 0.
    if (!file) return make_error(std::generic_category().message(errno ? errno : EIO));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Fewer bytes than the size promised, as when the file shrank in between, is an error rather
    // than a sound cut short.
    if (file.gcount() != static_cast<std::streamsize>(bytes.size()))
        return make_error(std::generic_category().message(EIO));
    return bytes;
}

Result<Mp3Decoder> Mp3Decoder::open(std::vector<std::uint8_t> bytes) {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); }); // a no-op since 1.27, needed before
    int code = MPG123_OK;
    Mp3Decoder decoder;
    // On the heap, so the pointer handed to mpg123_open_handle stays valid when the decoder is
    // moved out to the caller.
    decoder.source_ = std::make_unique<Source>(Source{std::move(bytes), 0});
    decoder.handle_ = mpg123_new(nullptr, &code);
    // From here each early return lets the local decoder's destructor delete the handle.
    if (!decoder.handle_) return make_error(library_error(code));
    mpg123_handle* mh = handle_of(decoder.handle_);
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // The output format is fixed before the stream is opened: 16-bit at the stream's own rate and channels.
    mpg123_format_none(mh);
    const long* rates = nullptr;
    size_t rate_count = 0;
    mpg123_rates(&rates, &rate_count);
    for (size_t i = 0; i < rate_count; ++i)
        mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_replace_reader_handle(mh, read_memory, seek_memory, nullptr) != MPG123_OK ||
        mpg123_open_handle(mh, decoder.source_.get()) != MPG123_OK)
        return make_error(mpg123_strerror(mh));
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(mh, &rate, &channels, &encoding) != MPG123_OK)
        return make_error(mpg123_strerror(mh));
    // read divides by the channel count and length by the rate, so neither may be 0 in an opened
    // decoder.
    if (rate <= 0 || channels < 1 || channels > 2 || encoding != MPG123_ENC_SIGNED_16)
        return make_error(std::string(kSoundFormatRefused));
    decoder.rate_ = static_cast<int>(rate);
    decoder.channels_ = channels;
    return decoder;
}

// The handle is taken out of the source object, or both destructors would delete it.
Mp3Decoder::Mp3Decoder(Mp3Decoder&& other) noexcept
    : source_(std::move(other.source_)), handle_(std::exchange(other.handle_, nullptr)), rate_(other.rate_),
      channels_(other.channels_) {}

Mp3Decoder& Mp3Decoder::operator=(Mp3Decoder&& other) noexcept {
    if (this != &other) {
        // The old handle goes first, while the Source it points to still exists; replacing source_
        // frees that Source.
        if (handle_) mpg123_delete(handle_of(handle_));
        handle_ = std::exchange(other.handle_, nullptr);
        source_ = std::move(other.source_);
        rate_ = other.rate_;
        channels_ = other.channels_;
    }
    return *this;
}

Mp3Decoder::~Mp3Decoder() {
    if (handle_) mpg123_delete(handle_of(handle_));
}

std::optional<std::chrono::nanoseconds> Mp3Decoder::length() {
    mpg123_handle* mh = handle_of(handle_);
    // The place is noted before the scan and sought again after it, so asking for the length does
    // not disturb a sound already partly read.
    const off_t position = mpg123_tell(mh);
    if (mpg123_scan(mh) != MPG123_OK) return std::nullopt;
    const off_t samples = mpg123_length(mh);
    if (position > 0) mpg123_seek(mh, position, SEEK_SET);
    if (samples < 0 || rate_ <= 0) return std::nullopt;
    // Whole seconds and remainder are converted apart, which keeps the product small: 110250
    // samples at 44100 Hz give 2 s and a remainder of 22050, which is 500000000 ns.
    const auto seconds = std::lldiv(static_cast<long long>(samples), rate_);
    return std::chrono::seconds(seconds.quot) +
           std::chrono::nanoseconds(seconds.rem * 1'000'000'000LL / rate_);
}

// Keeps decoding until `out` has no room for another frame, because the keyer's sink takes a short
// count as the end of the sound.
std::size_t Mp3Decoder::read(std::span<std::int16_t> out) {
    const std::size_t frame = static_cast<std::size_t>(channels_);
    std::size_t written = 0;
    bool format_told = false;
    while (written + frame <= out.size()) {
        size_t done = 0;
        // Rounded down to whole frames: in stereo, 5 free samples give a room of 4, and the fifth
        // is left unwritten.
        const std::size_t room = (out.size() - written) / frame * frame;
        const int code =
            mpg123_read(handle_of(handle_), reinterpret_cast<unsigned char*>(out.data() + written),
                        room * sizeof(std::int16_t), &done);
        // Counted before the code is looked at, since the call that reports the end may still have
        // delivered samples.
        written += done / sizeof(std::int16_t);
        if (code == MPG123_NEW_FORMAT && done == 0 && !std::exchange(format_told, true))
            continue; // told once; the format is fixed, nothing changes
        if (code != MPG123_OK || done == 0) break;
    }
    return written - written % frame;
}

Result<std::optional<std::chrono::nanoseconds>> mp3_file_length(const std::filesystem::path& path) {
    auto bytes = read_sound_file(path);
    if (!bytes) return make_error(bytes.error());
    auto decoder = Mp3Decoder::open(std::move(*bytes));
    if (!decoder) return std::optional<std::chrono::nanoseconds>{};
    return decoder->length();
}

} // namespace tavirex
