#pragma once
// The voice keyer's sound: a slot's MP3 file decoded and played on the keyer's sound card. Everything that
// can fail (the file, its decoding, the sound card) is tried before anything is keyed, so a caller keys the
// transmitter only for a sound that will play.

#include "audio/audio_stream.h"
#include "platform/clock.h"
#include "platform/result.h"

#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace tavirex {

// The layer's text when the sound server has no output device at all.
inline constexpr std::string_view kNoOutputDevice = "aucune sortie audio";
// The layer's text when the keyer's sound card went away while its sound played.
inline constexpr std::string_view kOutputDeviceLost = kDeviceLostReason;

// A prepared sound: silent until started; dropping it stops the sound at once, without waiting for the
// sound card.
class KeyerPlayback {
  public:
    virtual ~KeyerPlayback() = default;
    // Before the start: the sound plays for `length` at most (a longer one is cut there).
    virtual void play_at_most(Duration) {}
    // Starts the sound; an error when the sound card has gone away since the sound was prepared.
    virtual Status start() = 0;
    // The card has played all of the sound it was to play (the server has played out its stream).
    virtual bool played() const { return true; }
    // The sound card has gone away since the sound was prepared (the server ended its stream).
    virtual bool lost() const = 0;
    // It was lost because the sound server itself went away, not only the sound card.
    virtual bool server_lost() const { return false; }
    // False when the keyer's choice found no card and the sound plays on the system's default output.
    virtual bool on_chosen_card() const = 0;
    // The routing status of the device the sound plays on (empty: not known here).
    virtual std::string routing_status() const { return {}; }
};

enum class KeyerSoundFailure {
    SoundCard, // the keyer's output could not be opened
    File,      // the file could not be read
    Decode,    // the file is no MP3 sound
};

struct KeyerSoundError {
    KeyerSoundFailure failure;
    std::string text; // the system's, the decoder's or the audio layer's own text
};

using PreparedSound = std::variant<std::shared_ptr<KeyerPlayback>, KeyerSoundError>;

// Prepares the sound of a file (named exactly as stored) on the device a keyer choice stands for.
class KeyerSoundSource {
  public:
    virtual ~KeyerSoundSource() = default;
    virtual PreparedSound prepare(const std::string& file, std::string_view device_choice) = 0;
};

// Through the audio device layer: the choice resolved as the keyer's lookup says, else the system's
// default output.
KeyerSoundSource& device_keyer_sound();

} // namespace tavirex
