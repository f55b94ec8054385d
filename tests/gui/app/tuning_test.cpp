/*
 * Checks what tuning does to the application state, which commands it queues for the radio, and
 * how the broadcast lists follow. Each test calls a tuning function on the harness state, then
 * reads that state or drains the link's queue, so a later check sees just the commands queued
 * since the last one. A radio answer counts only after it is sent as an event and a frame has run
 * to take it in. Time moves by explicit advances, which makes stamps and late answers exact. List
 * changes come through store results, which must be taken before the lists are read.
 */
#include "database/database.h"
#include "gui/app/app_test_support.h"
#include "gui/app/tuning.h"
#include "support/store_results.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

using testing_support::AppHarness;
using testing_support::TempWorkingFolder;
using K = RadioCommandKind;

class TuningTest : public testing::Test {
  protected:
    // Declared before the harness, so it is constructed first and destroyed last: the application
    // state lives entirely within the folder's lifetime.
    TempWorkingFolder folder;
    AppHarness h;
};

// Outside the model's bands the frequency goes to the nearest edge of the nearest band.
TEST_F(TuningTest, SetFrequencyClampsToTheModelsBands) {
    struct Case {
        RadioModel model;
        // Signed, so that requests below zero can be tried: -5 must end at the bottom edge, 30000,
        // rather than wrap to a huge frequency.
        std::int64_t asked;
        std::uint64_t stored;
    };
    // Requests in a gap show which edge is nearer. For the IC-705, 300000000 is 100000000 from the
    // band above and 100000001 from 199999999 below, so it goes up by a margin of one hertz;
    // 250000000 goes down. INT64_MAX must reach the top edge without overflowing.
    const Case cases[] = {
        {RadioModel::Ic7300, 0, 30000},
        {RadioModel::Ic7300, -5, 30000},
        {RadioModel::Ic7300, 30000, 30000},
        {RadioModel::Ic7300, 144000000, 74800000},
        {RadioModel::Ic7610, 144000000, 60000000},
        {RadioModel::Ic7610, 60000000, 60000000},
        {RadioModel::Ic9700, 144000000, 144000000},
        {RadioModel::Ic9700, 14074000, 144000000},
        {RadioModel::Ic9700, 300000000, 430000000},
        {RadioModel::Ic9700, 1200000000, 1240000000},
        {RadioModel::Ic9700, 1296000000, 1296000000},
        {RadioModel::Ic705, 2000000000, 470000000},
        {RadioModel::Ic705, 300000000, 400000000},
        {RadioModel::Ic705, 250000000, 199999999},
        {RadioModel::Ic7100, INT64_MAX, 480000000},
        {RadioModel::Ic7100, 100000000, 136000000},
        {RadioModel::Ic7100, 90000000, 60000000},
    };
    for (const auto& c : cases) {
        h.state.settings.selected_radio = c.model;
        // 1 Hz differs from every expected result, so a call that left the frequency alone would
        // fail, even where the request is already in band.
        h.state.radio.active().hz = 1;
        set_frequency(h.state, c.asked);
        EXPECT_EQ(h.state.radio.active().hz, c.stored)
            << radio_model_info(c.model).settings_text << " " << c.asked;
    }
}

TEST_F(TuningTest, SetFrequencyOnVfoBStampsAndMovesTheScopeCentre) {
    h.state.radio.active_vfo = 1;
    set_frequency(h.state, 7100000);
    EXPECT_EQ(h.state.radio.vfos[1].hz, 7100000u);
    EXPECT_EQ(h.state.radio.vfos[0].hz, 14074000u);
    EXPECT_EQ(h.state.link.last_local_change, h.clock.now());
    EXPECT_EQ(h.state.scope.center_frequency, 7100000u);
    EXPECT_EQ(h.state.radio.last_sent_frequency, 14074000u); // the throttle sends it
}

TEST_F(TuningTest, SetFrequencyToTheCurrentValueChangesNothing) {
    const Instant before = h.state.link.last_local_change;
    h.state.lists.eibi_results = {EibiEntry{1, "kept", "", "", ""}};
    set_frequency(h.state, 14074000);
    EXPECT_EQ(h.state.link.last_local_change, before);
    EXPECT_EQ(h.state.lists.eibi_results.size(), 1u); // no query ran
}

// The band's mode goes out only once the radio took the band's frequency: never after a refusal, nor after
// an answer that comes too late to be known for this frequency.
TEST_F(TuningTest, SetFrequencyAndModeSendsTheModeOnlyOnceTheFrequencyIsTaken) {
    set_frequency_and_mode(h.state, 7074000, RadioMode::Lsb);
    EXPECT_EQ(h.state.radio.active().hz, 7074000u);
    EXPECT_EQ(h.state.radio.active().mode, RadioMode::Lsb);
    EXPECT_EQ(h.state.radio.vfos[0].mode, RadioMode::Lsb);

    // Connected but not yet synchronised: the change stays local and nothing is queued.
    h.connect_link();
    set_frequency_and_mode(h.state, 3600000, RadioMode::Lsb);
    EXPECT_TRUE(h.link().take_commands().empty());

    h.state.link.synced = true;
    // Values the mode commands must carry later: the filter goes out inside the mode command, the
    // data flag as a command of its own after it.
    h.state.radio.active().filter = 2;
    h.state.radio.active().data = true;
    // Moves the clock off the previous call's instant, so the stamp checked below can only come
    // from the next call.
    h.advance(milliseconds(5));
    set_frequency_and_mode(h.state, 3600000, RadioMode::Usb); // same frequency: mode still taken and sent
    EXPECT_EQ(h.state.link.last_local_change, h.clock.now());
    EXPECT_EQ(h.link().take_commands(), std::vector{make_frequency_command(3600000)});
    h.link().send(frequency_answered_event(true, 0));
    h.frame();
    EXPECT_EQ(h.link().take_commands(), (std::vector<RadioCommand>{
                                            make_mode_command(2, RadioMode::Usb),
                                            make_flag_command(K::SetDataMode, true),
                                        }));

    struct Case {
        const char* what;
        bool accepted;
        Duration answer_after;
    };
    // An accepted answer in the same instant released the mode above; here a refusal after 20 ms
    // and an acceptance after 1100 ms must both drop it.
    const Case cases[] = {{"refused", false, milliseconds(20)}, {"taken too late", true, milliseconds(1100)}};
    for (const auto& c : cases) {
        set_frequency_and_mode(h.state, 7100000, RadioMode::Lsb);
        EXPECT_EQ(h.link().take_commands(), std::vector{make_frequency_command(7100000)}) << c.what;
        h.advance(c.answer_after);
        h.link().send(frequency_answered_event(c.accepted, 0));
        h.frame();
        EXPECT_EQ(h.link().take_commands(), std::vector<RadioCommand>{}) << c.what;
        // A later answer (to the throttle's next frequency) does not bring the band's mode back.
        h.link().send(frequency_answered_event(true, 0));
        h.frame();
        EXPECT_EQ(h.link().take_commands(), std::vector<RadioCommand>{}) << c.what;
    }
}

TEST_F(TuningTest, SetFrequencyAndModeOutOfRangeLeavesTheClampedValueForTheThrottle) {
    // The default model tops out at 74800000. The last sent frequency holds the 144000000 asked
    // for, not the clamped value, and that difference is what remains for the throttle to settle.
    set_frequency_and_mode(h.state, 144000000, RadioMode::Fm);
    EXPECT_EQ(h.state.radio.active().hz, 74800000u);
    EXPECT_EQ(h.state.radio.last_sent_frequency, 144000000u);
}

TEST_F(TuningTest, TuneToMemoryTakesEverythingUnclampedAndSendsFourCommands) {
    h.connect_link(true);
    h.state.radio.active_vfo = 1;
    // An arbitrary marker: unlike set_frequency, recalling a memory must leave the scope centre
    // where it was.
    h.state.scope.center_frequency = 123;
    // 145500000 lies above the default model's top edge, yet it is stored and sent as it is. The
    // last sent frequency is set to match, and the commands go out at once in a fixed order:
    // frequency, mode with filter, data, preamp.
    tune_to_memory(h.state, 145500000, RadioMode::Fm, true, 3, 2);
    EXPECT_EQ(h.state.radio.active().hz, 145500000u);
    EXPECT_EQ(h.state.radio.vfos[1].hz, 145500000u);
    EXPECT_EQ(h.state.radio.last_sent_frequency, 145500000u);
    EXPECT_EQ(h.state.radio.vfos[1].mode, RadioMode::Fm);
    EXPECT_EQ(h.state.radio.vfos[1].filter, 3);
    EXPECT_TRUE(h.state.radio.vfos[1].data);
    EXPECT_EQ(h.state.radio.preamp, 2);
    EXPECT_EQ(h.state.scope.center_frequency, 123u);
    EXPECT_EQ(h.link().take_commands(), (std::vector<RadioCommand>{
                                            make_frequency_command(145500000),
                                            make_mode_command(3, RadioMode::Fm),
                                            make_flag_command(K::SetDataMode, true),
                                            make_byte_command(K::SetPreamp, 2),
                                        }));
}

TEST_F(TuningTest, EibiListsFollowTheFrequency) {
    (void)init_database();
    {
        // The connection is confined to this block, so it is closed before tuning starts its own
        // queries.
        auto db = open_database();
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(db->execute("INSERT INTO eibi (frequency, station, time, language, target) VALUES "
                                "(7100000, 'Near', '0000-2400', 'E', 'Eu'), "
                                "(7150000, 'Band', '0000-2400', 'E', 'Eu')")
                        .ok());
    }
    // From 7101000 the first row is 1 kHz away and the second 49 kHz: only the first counts as
    // nearby, while both appear in the wider results.
    set_frequency(h.state, 7101000);
    test_support::take_results(h.state);
    ASSERT_EQ(h.state.lists.nearby_stations.size(), 1u);
    EXPECT_EQ(h.state.lists.nearby_stations[0].station, "Near");
    EXPECT_EQ(h.state.lists.eibi_results.size(), 2u);
    // The search text narrows the wider results to the matching row at the next tuning; the nearby
    // list follows the new frequency, 7150000.
    h.state.ui.eibi_search_text = "Band";
    tune_to_memory(h.state, 7150000, RadioMode::Am, false, 1, 0);
    test_support::take_results(h.state);
    ASSERT_EQ(h.state.lists.eibi_results.size(), 1u);
    EXPECT_EQ(h.state.lists.nearby_stations[0].station, "Band");
}

} // namespace
} // namespace tavirex
