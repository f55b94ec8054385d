// MP3 decoding and length on short files the test makes with sox and lame.

#include "audio/mp3_decoder.h"
#include "support/mp3_files.h"
#include "support/temp_working_folder.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>

namespace tavirex {
namespace {

using namespace std::chrono_literals;
using test_support::make_mp3_tone;

class Mp3DecoderTest : public testing::Test {
  protected:
    test_support::TempWorkingFolder folder_;
    // Members are initialised in declaration order, so folder_ must stay above this line, which
    // reads its path.
    std::filesystem::path dir_ = folder_.path();
};

// Decodes the whole sound: the samples and their RMS level.
struct Decoded {
    // Counts the values of all channels, so a stereo frame adds two.
    std::size_t samples = 0;
    double rms = 0;
};
Decoded decode_all(Mp3Decoder& decoder) {
    Decoded out;
    // With 8193 places a stereo read may fill at most 8192, which shows whether the decoder keeps
    // frames whole.
    std::vector<std::int16_t> block(4096 * 2 + 1); // not a whole number of stereo frames
    double sum = 0;
    while (const std::size_t n = decoder.read(block)) {
        EXPECT_EQ(n % static_cast<std::size_t>(decoder.channels()), 0u);
        // Dividing by 32768 brings 16-bit samples into the range -1 to 1, the scale of the
        // expected level.
        for (std::size_t i = 0; i < n; ++i)
            sum += (block[i] / 32768.0) * (block[i] / 32768.0);
        out.samples += n;
    }
    // Guards against dividing by zero when nothing was decoded.
    out.rms = out.samples ? std::sqrt(sum / static_cast<double>(out.samples)) : 0;
    return out;
}

TEST_F(Mp3DecoderTest, FormatLengthAndSamplesOfShortFiles) {
    struct Case {
        double seconds;
        int rate, channels;
    };
    // The file name is made from the rate, so a case added with a repeated rate would overwrite
    // the earlier file.
    for (const Case c : {Case{1.5, 44100, 1}, Case{2.25, 48000, 2}, Case{0.3, 22050, 1}}) {
        SCOPED_TRACE(c.rate);
        const auto file = dir_ / ("tone_" + std::to_string(c.rate) + ".mp3");
        ASSERT_TRUE(make_mp3_tone(file, c.seconds, c.rate, c.channels));
        auto bytes = read_sound_file(file);
        ASSERT_TRUE(bytes.ok()) << bytes.error();
        // The bytes are moved into the decoder and must not be used after this.
        auto decoder = Mp3Decoder::open(std::move(*bytes));
        ASSERT_TRUE(decoder.ok()) << decoder.error();
        EXPECT_EQ(decoder->rate(), c.rate);
        EXPECT_EQ(decoder->channels(), c.channels);
        const auto length = decoder->length();
        ASSERT_TRUE(length);
        EXPECT_NEAR(std::chrono::duration<double>(*length).count(), c.seconds, 0.03);
        // The length scan leaves the decoder at the start: the whole tone follows, at its level.
        const Decoded decoded = decode_all(*decoder);
        // The stereo case should give about 216000 samples: divided by 2 channels and 48000 per
        // second, that is 2.25 s.
        EXPECT_NEAR(static_cast<double>(decoded.samples) / c.channels / c.rate, c.seconds, 0.03);
        // A sine with a peak of 0.5 has an RMS level of 0.5 / √2, about 0.354.
        EXPECT_NEAR(decoded.rms, 0.5 / std::sqrt(2.0), 0.03);
        std::vector<std::int16_t> more(64);
        EXPECT_EQ(decoder->read(more), 0u); // the end stays the end
    }
}

TEST_F(Mp3DecoderTest, UnreadableAndNonMp3FilesAreErrors) {
    std::ofstream(dir_ / "notes.mp3") << "This is a plain text file whose name ends in .mp3\n";
    // The temporary stream closes at the end of the statement and leaves a file of zero bytes.
    std::ofstream(dir_ / "empty.mp3");
    // A file over the size bound is refused before anything is read (a sparse file costs no disk).
    std::ofstream(dir_ / "huge.mp3").close();
    std::filesystem::resize_file(dir_ / "huge.mp3", kMaxSoundFileBytes + 1);

    auto missing = read_sound_file(dir_ / "missing.mp3");
    ASSERT_FALSE(missing.ok());
    // The system's own message is expected, so it is fetched here because its wording depends on
    // the platform.
    EXPECT_EQ(missing.error(), std::make_error_code(std::errc::no_such_file_or_directory).message());
    auto huge = read_sound_file(dir_ / "huge.mp3");
    ASSERT_FALSE(huge.ok());
    EXPECT_NE(huge.error().find("64 Mio"), std::string::npos);

    // Both files read without error, even the empty one; it is opening them as MP3 that must fail,
    // with a text to show.
    for (const char* name : {"notes.mp3", "empty.mp3"}) {
        SCOPED_TRACE(name);
        auto bytes = read_sound_file(dir_ / name);
        ASSERT_TRUE(bytes.ok());
        auto decoder = Mp3Decoder::open(std::move(*bytes));
        ASSERT_FALSE(decoder.ok());
        EXPECT_FALSE(decoder.error().empty());
    }
}

TEST_F(Mp3DecoderTest, FileLengthTellsUnreadableFromUndecodable) {
    ASSERT_TRUE(make_mp3_tone(dir_ / "cq.mp3", 1.0));
    std::ofstream(dir_ / "notes.mp3") << "not a sound\n";
    auto good = mp3_file_length(dir_ / "cq.mp3");
    ASSERT_TRUE(good.ok());
    // Two layers: the outer result says whether the file could be read, the inner optional whether
    // a length was found in it.
    ASSERT_TRUE(*good);
    EXPECT_NEAR(std::chrono::duration<double>(**good).count(), 1.0, 0.03);
    auto text = mp3_file_length(dir_ / "notes.mp3");
    ASSERT_TRUE(text.ok());
    // Readable but not MP3 is a success without a length, whereas a missing file or an empty path
    // fails in the outer result.
    EXPECT_FALSE(*text);
    EXPECT_FALSE(mp3_file_length(dir_ / "missing.mp3").ok());
    EXPECT_FALSE(mp3_file_length("").ok());
}

} // namespace
} // namespace tavirex
