// The voice keyer's loop on a hand-moved instant, with a sound source that records what it was asked and
// answers as told: phases, lengths, PTT and DATA at each edge, take-over, stop, and sounds that cannot play.

#include "app_test_support.h"
#include "gui/app/audio_hooks.h"
#include "gui/app/frame_core.h"
#include "gui/app/keyer_loop.h"
#include "gui/app/link_control.h"
#include "gui/app/save_schedule.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace tavirex {
namespace {

using namespace std::chrono_literals;
using K = RadioCommandKind;
using testing_support::AppHarness;
using testing_support::TempWorkingFolder;

struct FakePlayback final : KeyerPlayback {
    std::shared_ptr<int> started = std::make_shared<int>(0);
    std::optional<std::string> start_error;
    std::shared_ptr<bool> gone = std::make_shared<bool>(false);
    std::shared_ptr<bool> server_gone = std::make_shared<bool>(false);
    bool chosen = true;
    std::function<void()> on_start;
    std::shared_ptr<bool> played_out = std::make_shared<bool>(true);
    std::optional<Duration> at_most;
    void play_at_most(Duration length) override { at_most = length; }
    bool played() const override { return *played_out; }
    Status start() override {
        ++*started;
        if (on_start) on_start();
        if (start_error) return make_error(*start_error);
        return {};
    }
    bool lost() const override { return *gone; }
    bool server_lost() const override { return *server_gone; }
    bool on_chosen_card() const override { return chosen; }
};

struct FakeSound final : KeyerSoundSource {
    std::vector<std::pair<std::string, std::string>> asked; // file, device choice
    std::optional<KeyerSoundError> error;
    std::optional<std::string> start_error;
    bool chosen = true;
    std::function<void()> on_start;
    bool plays_at_once = true; // the card has played the sound as soon as the phase's length is over
    std::weak_ptr<FakePlayback> last;
    PreparedSound prepare(const std::string& file, std::string_view device) override {
        asked.emplace_back(file, std::string(device));
        if (error) return *error;
        auto playback = std::make_shared<FakePlayback>();
        playback->start_error = start_error;
        playback->chosen = chosen;
        playback->on_start = on_start;
        *playback->played_out = plays_at_once;
        last = playback;
        return playback;
    }
    bool playing() const { return !last.expired(); }
};

RadioCommand flag(K kind, bool on) {
    return make_flag_command(kind, on);
}

class KeyerLoopTest : public testing::Test {
  protected:
    KeyerLoopTest() {
        keyer.slots[0].duration = 5;
        keyer.slots[0].interval = 10;
        keyer.slots[0].mp3path = "samples/cq.mp3 ";
    }
    KeyerRadio radio(bool connected = true) {
        KeyerRadio r{ptt, data, stamp, {}};
        if (connected) r.send = [this](const RadioCommand& c) { sent.push_back(c); };
        return r;
    }
    bool run(bool connected, Instant at) {
        return run_keyer_step(keyer, KeyerStep{radio(connected), sound, language, at, written});
    }
    // One frame. A link that answers writes each PTT on as soon as it is asked, reported in the same frame,
    // and the sound follows it kKeyerSoundLead later.
    bool step(bool connected = true) {
        bool failed = run(connected, now);
        if (connected && link_writes && keyer.key_requested) {
            written = now;
            failed = run(connected, now) || failed;
            failed = run(connected, now + kKeyerSoundLead) || failed;
        }
        return failed;
    }
    std::vector<RadioCommand> take() { return std::exchange(sent, {}); }

    KeyerState keyer;
    FakeSound sound;
    LanguageConfig language = default_language_config();
    bool ptt = false, data = false;
    Instant start = Instant{} + 1h;
    Instant now = start;
    Instant stamp{};
    std::vector<RadioCommand> sent;
    bool link_writes = true;
    std::optional<Instant> written; // the link's last report of a PTT on written to the radio
};

TEST_F(KeyerLoopTest, PhasesKeyAndUnkeyWithDataBeforePttAtEachEdge) {
    std::size_t sent_when_started = 0;
    sound.on_start = [&] { sent_when_started = sent.size(); };
    start_keyer_loop(keyer);
    step();
    EXPECT_EQ(take(), (std::vector{make_keyer_data_command(), make_window_ptt_command(true)}));
    EXPECT_EQ(sent_when_started, 2u); // the key goes down first, then the sound starts
    EXPECT_EQ(keyer.phase, KeyerPhase::Transmitting);
    EXPECT_EQ(keyer.phase_length, Duration(5s));
    EXPECT_TRUE(ptt && data);
    EXPECT_EQ(stamp, now);
    // The file as stored (untrimmed) on the chosen card.
    ASSERT_EQ(sound.asked.size(), 1u);
    EXPECT_EQ(sound.asked[0],
              std::make_pair(std::string("samples/cq.mp3 "), std::string("Sélection automatique")));
    EXPECT_TRUE(sound.playing());

    // The phase runs from the sound, which follows the key kKeyerSoundLead later.
    const Instant sounded = start + kKeyerSoundLead;
    now = sounded + 4999ms;
    step();
    EXPECT_TRUE(take().empty());
    now = sounded + 5s;
    step();
    EXPECT_EQ(take(), std::vector{flag(K::SetPtt, false)}); // DATA stays on through the wait
    EXPECT_EQ(keyer.phase, KeyerPhase::Waiting);
    EXPECT_FALSE(ptt);
    EXPECT_TRUE(data);
    EXPECT_FALSE(sound.playing()); // the sound stops with the phase, whatever is left of it

    now = sounded + 14999ms;
    step();
    EXPECT_TRUE(take().empty());
    now = sounded + 15s;
    step();
    EXPECT_EQ(take(), (std::vector{make_keyer_data_command(), make_window_ptt_command(true)}));
    EXPECT_EQ(sound.asked.size(), 2u); // the same slot, from the start
    EXPECT_EQ(keyer.current_slot, 0u);
}

TEST_F(KeyerLoopTest, CommandsFollowTheLinkAndTheSlotsDataSwitch) {
    struct Case {
        bool connected, datamode;
        std::vector<RadioCommand> at_start, at_stop;
    };
    const Case cases[] = {
        {true,
         true,
         {make_keyer_data_command(), make_window_ptt_command(true)},
         {flag(K::SetPtt, false), flag(K::SetDataMode, false)}},
        // Without DATA the loop never sends it on, but the stop still takes it off.
        {true, false, {make_window_ptt_command(true)}, {flag(K::SetPtt, false), flag(K::SetDataMode, false)}},
        // No link: the flags change here, nothing is sent, the sound still plays.
        {false, true, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.connected << c.datamode);
        keyer.slots[0].datamode = c.datamode;
        data = false;
        start_keyer_loop(keyer);
        step(c.connected);
        EXPECT_EQ(take(), c.at_start);
        EXPECT_TRUE(ptt);
        EXPECT_EQ(data, c.datamode);
        EXPECT_TRUE(sound.playing());
        stop_keyer(keyer, radio(c.connected), now);
        EXPECT_EQ(take(), c.at_stop);
        EXPECT_FALSE(ptt || data || keyer.loop_running || sound.playing());
        EXPECT_EQ(keyer.phase, KeyerPhase::Starting);
    }
}

TEST_F(KeyerLoopTest, TheOperatorsPttTakesOver) {
    start_keyer_loop(keyer);
    step();
    take();
    ptt = false; // released during the transmission
    now += 1s;
    step();
    EXPECT_EQ(take(), (std::vector{flag(K::SetPtt, false), flag(K::SetDataMode, false)}));
    EXPECT_FALSE(keyer.loop_running);
    EXPECT_FALSE(data);

    start_keyer_loop(keyer);
    step();
    now += kKeyerSoundLead + 5s;
    step();
    take();
    ptt = true; // keyed during the wait
    now += 1s;
    step();
    EXPECT_EQ(take(), (std::vector{flag(K::SetPtt, false), flag(K::SetDataMode, false)}));
    EXPECT_FALSE(keyer.loop_running || ptt);
}

TEST_F(KeyerLoopTest, TheSoundAndThePhaseWaitForTheLinkToWriteTheKey) {
    link_writes = false;
    struct Case {
        const char* name;
        std::optional<Duration> written_after; // when the link reports the key written; absent: never
        bool stale = false;                    // a report of an earlier key is all there is
    };
    const Case cases[] = {{"written 40 ms later", 40ms},
                          {"written at 1.9 s", 1900ms},
                          {"never written", std::nullopt},
                          {"an earlier key only", std::nullopt, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sound = FakeSound{};
        int started = 0;
        sound.on_start = [&] { ++started; };
        now = start;
        ptt = data = false;
        keyer.keyer_error.reset();
        written = c.stale ? std::optional<Instant>(start - 10s) : std::nullopt;
        start_keyer_loop(keyer);
        step();
        EXPECT_EQ(take(), (std::vector{make_keyer_data_command(), make_window_ptt_command(true)}));
        // Keyed, the sound ready but silent, the phase's time not running.
        EXPECT_TRUE(ptt && keyer.loop_running && sound.playing());
        EXPECT_EQ(started, 0);
        const Duration seen = c.written_after.value_or(kKeyerKeyWait);
        for (now = start + 10ms; now < start + seen; now += 10ms) {
            step();
            EXPECT_EQ(keyer_progress(keyer, now).remaining_seconds, 5.0f);
        }
        EXPECT_EQ(started, 0);
        now = start + seen;
        if (c.written_after) written = now;
        step();
        if (c.written_after) {
            // The sound follows the write a moment later, and the phase runs from the sound.
            EXPECT_EQ(started, 0);
            now += kKeyerSoundLead;
            step();
            EXPECT_EQ(keyer.phase_started, now);
        }
        if (!c.written_after) {
            // The link never wrote the key: unkeyed, the loop stopped, and why.
            EXPECT_EQ(take(), (std::vector{flag(K::SetPtt, false), flag(K::SetDataMode, false)}));
            EXPECT_FALSE(ptt || data || keyer.loop_running || sound.playing());
            EXPECT_EQ(keyer.keyer_error, std::string(tr(language, kKeyNotWrittenKey)));
            continue;
        }
        EXPECT_EQ(started, 1);
        EXPECT_TRUE(take().empty());
        const Instant sounded = *written + kKeyerSoundLead;
        now = sounded + 4999ms;
        step();
        EXPECT_EQ(keyer.phase, KeyerPhase::Transmitting);
        now = sounded + 5s;
        step();
        EXPECT_EQ(take(), std::vector{flag(K::SetPtt, false)});
        EXPECT_EQ(keyer.phase, KeyerPhase::Waiting);
        stop_keyer(keyer, radio(), now);
        take();
    }
    // Without a link nothing is written: the sound starts with the key.
    sound = FakeSound{};
    int started = 0;
    sound.on_start = [&] { ++started; };
    start_keyer_loop(keyer);
    step(false);
    EXPECT_EQ(started, 1);
}

TEST_F(KeyerLoopTest, ABlankFileKeysWithoutSoundAndLeavesTheErrorLine) {
    keyer.slots[0].mp3path = "  \t";
    keyer.keyer_error = "earlier";
    start_keyer_loop(keyer);
    step();
    EXPECT_TRUE(ptt);
    EXPECT_TRUE(sound.asked.empty());
    EXPECT_EQ(keyer.keyer_error, "earlier");
}

TEST_F(KeyerLoopTest, ASoundThatCannotPlayNeverKeys) {
    struct Case {
        std::optional<KeyerSoundError> error;
        std::optional<std::string> start_error;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {KeyerSoundError{KeyerSoundFailure::File, "No such file or directory"},
         {},
         "status_error_audio_not_found",
         "No such file or directory"},
        {KeyerSoundError{KeyerSoundFailure::Decode, "no sync"}, {}, "status_error_mp3_decode", "no sync"},
        {KeyerSoundError{KeyerSoundFailure::SoundCard, "aucune sortie audio"},
         {},
         "status_error_soundcard_init",
         "aucune sortie audio"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        sound.error = c.error;
        sound.start_error = c.start_error;
        // First phase: nothing keyed, nothing sent, the loop stopped, the reason shown.
        data = true; // the operator's own DATA setting is left alone
        start_keyer_loop(keyer);
        step();
        EXPECT_TRUE(take().empty());
        EXPECT_FALSE(ptt || keyer.loop_running || sound.playing());
        EXPECT_TRUE(data);
        EXPECT_EQ(keyer.keyer_error, fmt::format("{}: {}", tr(language, c.key), c.text));

        // A later phase (the file vanished during the wait): stopped as by the stop button.
        sound.error.reset();
        sound.start_error.reset();
        start_keyer_loop(keyer);
        step();
        EXPECT_FALSE(keyer.keyer_error); // a sound that plays clears the line
        now += kKeyerSoundLead + 5s;
        step();
        take();
        sound.error = c.error;
        sound.start_error = c.start_error;
        now += 10s;
        step();
        EXPECT_EQ(take(), (std::vector{flag(K::SetPtt, false), flag(K::SetDataMode, false)}));
        EXPECT_FALSE(ptt || data || keyer.loop_running);
        EXPECT_EQ(keyer.phase, KeyerPhase::Starting);
        EXPECT_TRUE(keyer.keyer_error);
    }
}

TEST_F(KeyerLoopTest, ASoundCardThatGoesAwayUnkeysAndStopsTheLoop) {
    const std::string reason =
        fmt::format("{}: {}", tr(language, "status_error_soundcard_init"), kOutputDeviceLost);
    struct Case {
        const char* name;
        std::function<void(FakeSound&)> lose; // after the first phase's key went down
        Duration after;                       // when the loss is seen
        std::string error;
    };
    const Case cases[] = {
        // The card vanished between its opening and the sound's start.
        {"at the start", [](FakeSound& s) { s.start_error = "périphérique audio déconnecté"; }, 0s,
         fmt::format("{}: {}", tr(language, "status_error_soundcard_init"), "périphérique audio déconnecté")},
        // The server ended the stream in the middle of the transmission.
        {"mid-phase", [](FakeSound& s) { *s.last.lock()->gone = true; }, 2s, reason},
        // The sound server itself went away: said as such, not as a card unplugged.
        {"server gone",
         [](FakeSound& s) {
             *s.last.lock()->gone = true;
             *s.last.lock()->server_gone = true;
         },
         2s, std::string(tr(language, "status_keyer_sound_server_lost"))},
        // Gone during the wait: the next phase would play on the default output instead.
        {"during the wait", [](FakeSound& s) { s.chosen = false; }, 16s, reason},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sound = FakeSound{};
        now = start;
        ptt = data = false;
        keyer.keyer_error.reset();
        start_keyer_loop(keyer);
        if (c.after == 0s) c.lose(sound);
        EXPECT_EQ(step(), c.after == 0s);
        if (c.after > 0s) {
            EXPECT_TRUE(ptt);
            c.lose(sound);
            for (now = start + 1s; now <= start + c.after; now += 1s)
                if (step()) break;
        }
        const auto commands = take();
        ASSERT_GE(commands.size(), 2u);
        EXPECT_EQ(std::vector(commands.end() - 2, commands.end()),
                  (std::vector{flag(K::SetPtt, false), flag(K::SetDataMode, false)}));
        EXPECT_FALSE(ptt || data || keyer.loop_running || sound.playing());
        EXPECT_EQ(keyer.keyer_error, c.error);
    }
    // A loop whose first sound already went to the default output goes on there.
    sound = FakeSound{};
    sound.chosen = false;
    now = start;
    start_keyer_loop(keyer);
    EXPECT_FALSE(step());
    now = start + kKeyerSoundLead + 5s;
    EXPECT_FALSE(step());
    now = start + kKeyerSoundLead + 15s;
    EXPECT_FALSE(step());
    EXPECT_TRUE(keyer.loop_running && ptt);
}

TEST_F(KeyerLoopTest, LengthsAreKeptWithinOneSecondAndTenMinutes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float seconds;
        Duration expected;
    };
    const Case cases[] = {{nan, 5s},   {-3, 1s},    {0, 1s},       {0.5f, 1s},  {1, 1s},   {12.5f, 12500ms},
                          {600, 600s}, {601, 600s}, {1e30f, 600s}, {inf, 600s}, {-inf, 1s}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(keyer_phase_length(c.seconds, 5), c.expected);
    }
    // In the loop: a slot holding a broken duration transmits for the bounded length.
    keyer.slots[0].duration = nan;
    keyer.slots[0].interval = -1;
    start_keyer_loop(keyer);
    step();
    EXPECT_EQ(keyer.phase_length, Duration(5s));
    now += kKeyerSoundLead + 5s;
    step();
    EXPECT_EQ(keyer.phase_length, Duration(1s));
}

TEST_F(KeyerLoopTest, AnOverrunTransmissionEndsWithPttOff) {
    EXPECT_FALSE(end_overrun_transmission(keyer, radio(), now)); // nothing runs
    start_keyer_loop(keyer);
    step();
    take();
    now = start + kKeyerSoundLead + 6s; // one second past the sound's 5 s: still the ordinary end's business
    EXPECT_FALSE(end_overrun_transmission(keyer, radio(), now));
    EXPECT_TRUE(ptt);
    now = start + kKeyerSoundLead + 6001ms;
    EXPECT_TRUE(end_overrun_transmission(keyer, radio(), now));
    EXPECT_EQ(take(), std::vector{flag(K::SetPtt, false)});
    EXPECT_FALSE(ptt || sound.playing());
    EXPECT_EQ(keyer.phase, KeyerPhase::Waiting);
    EXPECT_EQ(keyer.phase_started, now);
    EXPECT_FALSE(end_overrun_transmission(keyer, radio(), now + 1h)); // waiting is no transmission
}

TEST_F(KeyerLoopTest, ProgressOfARunningPhase) {
    keyer.phase_started = start;
    keyer.phase_length = 5s;
    struct Case {
        Duration elapsed;
        float remaining, fraction;
    };
    for (const Case c :
         {Case{1260ms, 3.74f, 0.252f}, Case{0s, 5, 0}, Case{5s, 0, 1}, Case{7s, 0, 1}, Case{-1s, 5, 0}}) {
        const KeyerProgress progress = keyer_progress(keyer, start + c.elapsed);
        EXPECT_NEAR(progress.remaining_seconds, c.remaining, 1e-4);
        EXPECT_NEAR(progress.fraction, c.fraction, 1e-4);
    }
    EXPECT_EQ(fmt::format("{:.1f}", keyer_progress(keyer, start + 1260ms).remaining_seconds), "3.7");
}

TEST(SaveScheduleTest, SavesWhenAFieldIsLeftOrTypingPauses) {
    const Instant t0 = Instant{} + 1h;
    SaveSchedule schedule;
    EXPECT_FALSE(schedule.take_due(t0, true)); // nothing changed: nothing to save
    schedule.edited(t0);
    schedule.edited(t0 + 300ms); // typing on moves the save
    EXPECT_EQ(schedule.due(), t0 + 800ms);
    EXPECT_FALSE(schedule.take_due(t0 + 799ms, false));
    EXPECT_TRUE(schedule.take_due(t0 + 800ms, false));
    EXPECT_FALSE(schedule.take_due(t0 + 900ms, false)); // saved once
    schedule.edited(t0 + 1s);
    EXPECT_TRUE(schedule.take_due(t0 + 1s + 10ms, true)); // the field was left
    EXPECT_FALSE(schedule.due());
}

TEST(KeyerTickTest, TheFrameEndsAStalledTransmissionAndTicksEvery50Ms) {
    TempWorkingFolder folder;
    AppHarness h;
    h.connect_link(true);
    h.state.keyer.slots[0].mp3path = "";
    h.repaint->clear();
    h.frame();
    EXPECT_TRUE(h.repaint->delays.empty()); // a stopped loop asks for nothing
    start_keyer_loop(h.state.keyer);
    h.frame();
    EXPECT_EQ(h.repaint->delays, std::vector<milliseconds>{kKeyerKeyPoll}); // frames come fast for the key
    EXPECT_EQ(h.link().take_commands(),
              (std::vector{make_keyer_data_command(), make_window_ptt_command(true)}));
    h.advance(20ms);
    h.link().send(on_off_event(RadioEventKind::PttWritten, true));
    h.frame();
    EXPECT_EQ(h.state.keyer.phase_started, h.state.now()); // the phase runs from the write
    h.advance(kKeyerSoundLead);
    h.repaint->clear();
    h.frame();
    // The sound started: frames on the 50 ms grid of the phase, 30 ms into it (and the keyed window's beat).
    EXPECT_EQ(h.repaint->delays, (std::vector<milliseconds>{kKeyedBeatInterval, kKeyerRepaintDelay - 30ms}));
    h.advance(30s); // frames stalled far past the 5 s transmission
    h.frame();
    const auto commands = h.link().take_commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front(), flag(K::SetPtt, false));
    EXPECT_FALSE(h.state.radio.ptt);
    EXPECT_EQ(h.state.keyer.phase, KeyerPhase::Waiting);
    stop_keyer_loop(h.state);
    EXPECT_EQ(h.link().take_commands(), (std::vector{flag(K::SetPtt, false), flag(K::SetDataMode, false)}));
}

// Every window that shows the loop is built again while it runs (a frame within 50 ms) and in the very
// frame it stops, whatever stopped it.
TEST(KeyerTickTest, EveryStopAsksForAFrameAtOnce) {
    struct Case {
        const char* name;
        std::function<void(AppHarness&)> stop; // in the middle of a keyed phase
    };
    const Case cases[] = {
        {"the link lost", [](AppHarness& h) { disconnect(h.state); }},
        {"the operator's PTT released", [](AppHarness& h) { h.state.radio.ptt = false; }},
        {"the key never written", [](AppHarness& h) { h.advance(kKeyerKeyWait); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorkingFolder folder;
        AppHarness h;
        h.connect_link(true);
        h.state.keyer.slots[0].mp3path = "";
        start_keyer_loop(h.state.keyer);
        h.frame();
        for (int i = 0; i < 5; ++i) {
            h.repaint->clear();
            h.advance(50ms);
            h.frame();
            // The keyer's own frame, beside the keyed window's beat.
            std::vector<milliseconds> keyer_frames = h.repaint->delays;
            std::erase(keyer_frames, kKeyedBeatInterval);
            ASSERT_EQ(keyer_frames.size(), 1u);
            EXPECT_LE(keyer_frames[0], kKeyerRepaintDelay);
            EXPECT_EQ(h.repaint->now, 0);
        }
        c.stop(h);
        h.repaint->clear();
        h.frame();
        EXPECT_FALSE(h.state.keyer.loop_running);
        EXPECT_GE(h.repaint->now, 1);
    }
}

} // namespace
} // namespace tavirex

namespace tavirex {
namespace {

TEST(KeyerTickTest, ClosingDuringAPhaseUnkeysBeforeAnythingElse) {
    TempWorkingFolder folder;
    AppHarness h;
    h.connect_link();
    h.state.keyer.slots[0].mp3path = "";
    start_keyer_loop(h.state.keyer);
    h.frame();
    EXPECT_EQ(h.link().take_commands(),
              (std::vector{make_keyer_data_command(), make_window_ptt_command(true)}));
    EXPECT_TRUE(h.frame(true)); // the main bar asked to close
    EXPECT_EQ(h.link().take_commands(), (std::vector{flag(K::SetPtt, false), flag(K::SetDataMode, false)}));
    EXPECT_FALSE(h.state.keyer.loop_running || h.state.radio.ptt || h.state.radio.active().data);
    // A close with the keyer stopped sends nothing of its own.
    EXPECT_TRUE(h.frame(true));
    EXPECT_TRUE(h.link().take_commands().empty());
}

} // namespace
} // namespace tavirex
