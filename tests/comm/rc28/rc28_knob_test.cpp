/*
 * Drives the knob's thread body by hand, one run_pass at a time, against a scripted HID library. A
 * test queues what the device will do in the script (reads, write results, open failures, whether
 * it is listed), runs passes, then compares the events sent, the HID calls, the reports written,
 * the pauses and the repaint requests. The script is shared by the fake library and the test and
 * keeps its history, so tests clear its calls once the knob is open to see just the later ones.
 * Nothing here waits in real time: pauses go to a recording sleeper.
 */
#include "comm/rc28/rc28_knob.h"
#include "support/fake_hid.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

using test_support::FakeHidLibrary;
using test_support::FakeHidScript;
using test_support::ReadFailure;
using test_support::RecordingSleeper;
using Bytes = std::vector<std::uint8_t>;

// Counts plain repaint requests and swallows the delayed and partial ones, so a knob that asked
// through either of those would fall short of the counts the tests expect.
struct CountingRepaint final : RepaintHandle {
    int requests = 0;
    void request_repaint() override { ++requests; }
    void request_repaint_after(std::chrono::milliseconds) override {}
    void request_repaint_of(std::string_view) override {}
};

// The expected output report: 33 bytes with report ID 1, the lamp byte, then zeros. A lit lamp is
// a cleared bit, so 0x0F is all dark and 0x07 is the fourth lamp alone.
Bytes lamp_report(std::uint8_t lamp_byte) {
    Bytes report(33, 0);
    report[0] = 1;
    report[1] = lamp_byte;
    return report;
}

// One knob thread on a scripted device, its passes run by the test.
struct KnobRig {
    FakeHidScript hid_script;
    // The order of these members matters: they are initialised from top to bottom and the knob
    // takes references, ends of channels and the repaint handle from those above it. It is also
    // destroyed first, while they still exist.
    FakeHidLibrary hid{hid_script};
    RecordingSleeper sleeper;
    std::shared_ptr<CountingRepaint> repaint = std::make_shared<CountingRepaint>();
    Channel<Rc28Event> events = make_channel<Rc28Event>();
    // Optional so that a test can reset it: the receiver has been moved into the knob, and
    // dropping the sender that remains closes the lamp channel.
    std::optional<Channel<Rc28Leds>> lamps = make_channel<Rc28Leds>();
    // The null pointer stands where an arrivals watcher could go, so this knob looks for a missing
    // device by pausing on the sleeper.
    Rc28Knob knob{hid, nullptr, sleeper, events.sender, std::move(lamps->receiver), repaint};

    // Empties the queue, so a second call returns just the events sent since the first.
    std::vector<Rc28Event> take_events() {
        std::vector<Rc28Event> out;
        while (auto e = events.receiver.try_recv())
            out.push_back(*e.value);
        return out;
    }
    // A failed ASSERT returns from this helper and not from the test, which carries on with the
    // failure recorded. The same holds for connect and send_lamps.
    void pass(int n = 1) {
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(knob.run_pass());
    }
    // Opens the knob in one pass and takes the Connected event off the queue. The calls, the
    // opening lamp report and the repaint request stay recorded, so a test that counts those must
    // reset them itself.
    void connect() {
        pass();
        ASSERT_TRUE(knob.knob_open());
        ASSERT_EQ(take_events(), std::vector<Rc28Event>{rc28_connected_event(true)});
    }
    void send_lamps(Rc28Leds leds) { ASSERT_TRUE(lamps->sender.send(leds)); }
};

// Lamp n clears bit n of 0x0F: the first and fourth lit clear 0x01 and 0x08, which leaves 0x06.
TEST(Rc28Reports, LampByteClearsOneBitPerLitLamp) {
    const struct {
        Rc28Leds lamps;
        std::uint8_t byte;
    } cases[] = {
        {{false, false, false, false}, 0x0F}, {{false, false, false, true}, 0x07},
        {{true, false, false, true}, 0x06},   {{true, true, true, true}, 0x00},
        {{false, true, false, false}, 0x0D},  {{false, false, true, false}, 0x0B},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rc28_lamp_byte(c.lamps), c.byte);
        const auto report = rc28_lamp_report(c.lamps);
        EXPECT_EQ(Bytes(report.begin(), report.end()), lamp_report(c.byte));
    }
}

// In these reports byte 0 is the ID, byte 1 the count, byte 3 the direction (1 up, 2 down) and
// byte 5 the keys, where a cleared bit is a key held. So {1, 3, 0, 2, 0, 7} is a turn of -3 with
// no key, and a last byte of 0x05 has bit 1 clear, the first function key. Turns are sent each
// time, keys just when they change: the same report twice gives two turns but one key event.
TEST(Rc28Knob, InputReportsBecomeTurnsAndKeyChanges) {
    const struct {
        const char* what;
        // One entry is consumed per pass; an empty one is a read that timed out.
        std::vector<Bytes> reads;
        std::vector<Rc28Event> events;
    } cases[] = {
        {"down 3, keys released as before", {{1, 3, 0, 2, 0, 7}}, {rc28_turn_event(-3)}},
        {"up 5 with the transmit key, twice",
         {{1, 5, 0, 1, 0, 6}, {1, 5, 0, 1, 0, 6}},
         {rc28_turn_event(5), rc28_buttons_event(true, false, false), rc28_turn_event(5)}},
        {"direction 0", {{1, 4, 0, 0, 0, 7}}, {}},
        {"direction 3", {{1, 4, 0, 3, 0, 7}}, {}},
        {"zero count", {{1, 0, 0, 1, 0, 7}}, {}},
        {"full count down", {{1, 255, 0, 2, 0, 0xFF}}, {rc28_turn_event(-255)}},
        {"short read", {{1, 5, 0, 1, 0}}, {}},
        {"time-out", {{}}, {}},
        {"another report ID", {{2, 5, 0, 1, 0, 0}}, {}},
        {"first then second function key, released",
         {{1, 0, 0, 0, 0, 0x05}, {1, 0, 0, 0, 0, 0x03}, {1, 0, 0, 0, 0, 0xFF}},
         {rc28_buttons_event(false, true, false), rc28_buttons_event(false, false, true),
          rc28_buttons_event(false, false, false)}},
        {"bits 3 to 7 ignored",
         {{1, 0, 0, 0, 0, 0xF8}, {1, 0, 0, 0, 0, 0x00}},
         {rc28_buttons_event(true, true, true)}},
        {"a long report is read like a short one", {Bytes{1, 2, 0, 1, 0, 7, 9, 9, 9}}, {rc28_turn_event(2)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new rig for each case, because the knob remembers the last keys and a held key would
        // leak into the next case.
        KnobRig rig;
        rig.connect();
        for (const Bytes& r : c.reads)
            rig.hid_script.reads.push_back(r);
        // Opening the knob already asked for a repaint, which must not count here.
        rig.repaint->requests = 0;
        rig.pass(static_cast<int>(c.reads.size()));
        EXPECT_EQ(rig.take_events(), c.events);
        // One request per event, not per pass: the transmit key case sends three events in two
        // passes. Reports that are ignored ask for none.
        EXPECT_EQ(rig.repaint->requests, static_cast<int>(c.events.size()));
        EXPECT_TRUE(rig.sleeper.sleeps.empty());
    }
}

TEST(Rc28Knob, FirstOpenWritesTheFourthLampThenEachQueuedMessageAfterTheNextRead) {
    KnobRig rig;
    rig.connect();
    EXPECT_EQ(rig.hid_script.calls,
              (std::vector<std::string>{"init", "enumerate", "open 0c26:001e", "write"}));
    EXPECT_EQ(rig.hid_script.written, std::vector<Bytes>{lamp_report(0x07)});

    // All five are written in the next pass, in order and without merging repeats, which with the
    // opening report makes six.
    for (bool transmit : {true, false, true, false, true})
        rig.send_lamps({transmit, false, false, true});
    rig.hid_script.calls.clear();
    rig.pass();
    EXPECT_EQ(rig.hid_script.calls,
              (std::vector<std::string>{"read", "write", "write", "write", "write", "write"}));
    ASSERT_EQ(rig.hid_script.written.size(), 6u);
    EXPECT_EQ(rig.hid_script.written.back(), lamp_report(0x06));
}

TEST(Rc28Knob, FailedLampWriteGoesBackToReadingAndKeepsTheState) {
    KnobRig rig;
    rig.hid_script.write_results = {false}; // the report at opening: ignored
    rig.connect();
    EXPECT_TRUE(rig.knob.knob_open());
    // Results are used in order. The first message is written, the second fails and ends the pass,
    // and the third stays queued for the next pass, where it fails too.
    rig.hid_script.write_results = {true, false, false};
    rig.send_lamps({true, false, false, true});
    rig.send_lamps({false, false, false, true});
    rig.send_lamps({true, true, false, false});
    rig.hid_script.calls.clear();
    rig.pass();
    EXPECT_EQ(rig.hid_script.calls, (std::vector<std::string>{"read", "write", "write"}));
    rig.pass();
    EXPECT_EQ(rig.hid_script.calls, (std::vector<std::string>{"read", "write", "write", "read", "write"}));
    // Failed writes are not recorded, so the opening report is missing as well.
    EXPECT_EQ(rig.hid_script.written, std::vector<Bytes>{lamp_report(0x06)});

    // The last message taken stays the lamp state although its write failed: the next connection writes it.
    rig.hid_script.reads.push_back(ReadFailure{});
    // The first pass fails to read and closes the knob, the second opens it again. The first two
    // lamps lit give 0x0F less 0x03, which is 0x0C.
    rig.pass(2);
    EXPECT_EQ(rig.hid_script.written, (std::vector<Bytes>{lamp_report(0x06), lamp_report(0x0C)}));
}

TEST(Rc28Knob, UnpluggedKnobReleasesItsHeldKeyReportsDisconnectionPausesAndReopensWithItsLamps) {
    KnobRig rig;
    rig.connect();
    rig.hid_script.reads.push_back(Bytes{1, 0, 0, 0, 0, 0x06}); // transmit key held
    rig.pass();
    rig.send_lamps({true, false, false, true});
    rig.pass();
    EXPECT_EQ(rig.take_events(), std::vector<Rc28Event>{rc28_buttons_event(true, false, false)});

    // Unplugged with the key down: the key is released before the knob is reported gone.
    rig.hid_script.reads.push_back(ReadFailure{});
    rig.hid_script.listed = false;
    rig.repaint->requests = 0;
    rig.pass();
    EXPECT_FALSE(rig.knob.knob_open());
    EXPECT_EQ(rig.hid_script.open_devices, 0);
    EXPECT_EQ(rig.take_events(),
              (std::vector<Rc28Event>{rc28_buttons_event(false, false, false), rc28_connected_event(false)}));
    EXPECT_EQ(rig.repaint->requests, 2);
    EXPECT_EQ(rig.sleeper.sleeps, std::vector<milliseconds>{kRc28RetryInterval});

    rig.pass(2); // still unplugged: one look at the list a second, no open
    // One pause from the disconnection and one from each of the two searches.
    EXPECT_EQ(rig.sleeper.sleeps.size(), 3u);
    rig.hid_script.listed = true;
    rig.hid_script.calls.clear();
    rig.pass();
    // No second init: the library stays initialised across a disconnection.
    EXPECT_EQ(rig.hid_script.calls, (std::vector<std::string>{"enumerate", "open 0c26:001e", "write"}));
    // The lamps last asked for come back, not the 0x07 of a first opening.
    EXPECT_EQ(rig.hid_script.written.back(), lamp_report(0x06));
    EXPECT_EQ(rig.take_events(), std::vector<Rc28Event>{rc28_connected_event(true)});

    // Plugged back with the key still down: a new press, reported as such; released, it is reported too.
    rig.hid_script.reads.push_back(Bytes{1, 0, 0, 0, 0, 0x06});
    rig.hid_script.reads.push_back(Bytes{1, 0, 0, 0, 0, 0x07});
    rig.pass(2);
    EXPECT_EQ(rig.take_events(), (std::vector<Rc28Event>{rc28_buttons_event(true, false, false),
                                                         rc28_buttons_event(false, false, false)}));

    // Unplugged with no key down: only the disconnection.
    rig.hid_script.reads.push_back(ReadFailure{});
    rig.pass();
    EXPECT_EQ(rig.take_events(), std::vector<Rc28Event>{rc28_connected_event(false)});
}

TEST(Rc28Knob, WithoutAKnobItSearchesEverySecondAndNeverLooksAtTheLamps) {
    KnobRig rig;
    rig.hid_script.listed = false;
    // The first two passes stop at a failed init and pause. The third initialises and goes on to
    // the list, so five passes give three inits, three enumerations and five pauses.
    rig.hid_script.init_failures = 2;
    rig.send_lamps({true, false, false, false});
    rig.lamps.reset(); // the application is gone: the thread goes on searching
    rig.pass(5);
    EXPECT_EQ(rig.hid_script.calls_without_reads(),
              (std::vector<std::string>{"init", "init", "init", "enumerate", "enumerate", "enumerate"}));
    EXPECT_EQ(rig.sleeper.sleeps, std::vector<milliseconds>(5, kRc28RetryInterval));
    EXPECT_TRUE(rig.take_events().empty());
    EXPECT_EQ(rig.repaint->requests, 0);

    // Listed but busy: one failed open a second, then the knob.
    rig.hid_script.listed = true;
    rig.hid_script.open_failures = 1;
    rig.pass(2);
    EXPECT_EQ(rig.sleeper.sleeps.size(), 6u);
    EXPECT_TRUE(rig.knob.knob_open());
    // Open now: the closed channel ends the thread once its last message is written.
    EXPECT_FALSE(rig.knob.run_pass());
    // The message queued before the search began did not change the opening report; it is taken
    // after the knob is open and a read is done, and written as 0x0E.
    EXPECT_EQ(rig.hid_script.written, (std::vector<Bytes>{lamp_report(0x07), lamp_report(0x0E)}));
    EXPECT_EQ(rig.hid_script.open_devices, 0);
}

TEST(Rc28Knob, WithArrivalsWatchedAnAbsentKnobWaitsForTheNextArrival) {
    KnobRig rig;
    test_support::FakeHidArrivals arrivals(rig.hid_script);
    // A second knob on the same script; the rig's own never runs here. The temporary channel's
    // sender is gone after this statement, yet the passes below return true, because none of them
    // gets past a good read to the lamp messages.
    Rc28Knob knob(rig.hid, &arrivals, rig.sleeper, rig.events.sender, make_channel<Rc28Leds>().receiver,
                  rig.repaint);
    rig.hid_script.listed = false;
    ASSERT_TRUE(knob.run_pass());
    ASSERT_TRUE(knob.run_pass());
    // Old arrivals are forgotten before the list is read. The other way round, a knob plugged in
    // between the two would be forgotten and the wait would run its full time.
    EXPECT_EQ(rig.hid_script.calls, (std::vector<std::string>{"init", "forget", "enumerate", "wait 60000",
                                                              "forget", "enumerate", "wait 60000"}));
    EXPECT_TRUE(rig.sleeper.sleeps.empty());

    // Listed but not opened (no access yet): the 1 s pause; unplugged: Connected false, 1 s, then the wait.
    rig.hid_script.listed = true;
    rig.hid_script.open_failures = 1;
    rig.hid_script.reads.push_back(ReadFailure{});
    rig.hid_script.calls.clear();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(knob.run_pass());
    rig.hid_script.listed = false;
    ASSERT_TRUE(knob.run_pass());
    EXPECT_EQ(rig.hid_script.calls,
              (std::vector<std::string>{"forget", "enumerate", "open 0c26:001e", "forget", "enumerate",
                                        "open 0c26:001e", "write", "read", "close", "forget", "enumerate",
                                        "wait 60000"}));
    // One pause for the failed open and one for the failed read; an absent knob waits for an
    // arrival instead of pausing.
    EXPECT_EQ(rig.sleeper.sleeps, std::vector<milliseconds>(2, kRc28RetryInterval));
}

TEST(Rc28Knob, ClosedLampChannelEndsTheThreadAndClosesTheKnob) {
    KnobRig rig;
    rig.connect();
    rig.pass(3);
    rig.lamps.reset();
    // An empty but open lamp channel kept the three passes above going. Once closed, the same pass
    // that notices it also closes the device.
    EXPECT_FALSE(rig.knob.run_pass());
    EXPECT_FALSE(rig.knob.knob_open());
    EXPECT_EQ(rig.hid_script.calls.back(), "close");
}

TEST(Rc28Knob, EventsToAGoneGuiStillAskForRepaints) {
    KnobRig rig;
    // Done before the first pass and without connect, which would fail because the Connected event
    // can no longer be received.
    rig.events.receiver = make_channel<Rc28Event>().receiver; // drops the GUI's end of the knob's channel
    rig.hid_script.reads.push_back(Bytes{1, 1, 0, 1, 0, 7});
    rig.pass(2);
    EXPECT_EQ(rig.repaint->requests, 2); // Connected, Turn
    EXPECT_TRUE(rig.knob.knob_open());
}

} // namespace
} // namespace tavirex
