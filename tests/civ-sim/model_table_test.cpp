// Each model's answers, frame by frame: what it takes (FB or its reading) and what it refuses (FA).
#include "civ-sim/emulated_radio.h"
#include "civ-sim/sim_model.h"
#include "comm/civ_test_support.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>

namespace tavirex::civsim {
namespace {

using namespace std::chrono_literals;
using test::hex;
using M = SimModel;

// Pairs one emulated radio with the clock it reads. No test here advances the clock, so the
// answers depend on the requests alone.
struct Radio {
    explicit Radio(SimModel model, ScopePattern pattern = ScopePattern::Carrier)
        : radio(config_of(model, pattern), clock.now()) {}
    // Static because the constructor calls it while `radio` is still being built, so it must not
    // lean on a member.
    static EmulatedRadioConfig config_of(SimModel model, ScopePattern pattern) {
        EmulatedRadioConfig config;
        config.model = model;
        config.scope_pattern = pattern;
        return config;
    }
    // The payload of the radio's one answer to `payload` ("FB", "FA" or the reading's bytes).
    std::string ask(std::string_view payload) {
        // The radio supplies its own address, so one payload suits each model: `07 01` to the
        // IC-7300 becomes FE FE 94 E0 07 01 FD, with E0 as the sending controller.
        const auto frame = hex(fmt::format("FE FE {:02X} E0 {} FD", radio.address(), payload));
        const auto replies = radio.receive(frame, clock.now());
        // No answer or several give a text such as "0 answers", which matches no expected byte
        // string, so the failure shows the count.
        if (replies.size() != 1) return fmt::format("{} answers", replies.size());
        const auto& r = replies[0];
        std::string text;
        // Skips FE FE and the two addresses and stops before FD, so FE FE E0 94 FB FD becomes
        // "FB". The bound is written i + 1 < size because size - 1 would wrap for an empty reply.
        for (std::size_t i = 4; i + 1 < r.size(); ++i)
            text += fmt::format("{}{:02X}", text.empty() ? "" : " ", r[i]);
        return text;
    }
    // Must stay above `radio`: members are built in declaration order, and the radio's initializer
    // calls clock.now().
    ManualClock clock;
    EmulatedRadio radio;
};

// The answer is compared as text, so it needs upper-case hex pairs with single spaces, as ask()
// writes them.
struct Case {
    SimModel model;
    std::string_view request;
    std::string_view answer;
};

TEST(ModelTable, EachModelTakesItsOwnCommandsAndRefusesWhatItLacks) {
    // A read that is taken comes back with its request in front of the data: `11` to the IC-7610
    // gives `11 00`. A set that is taken gives a bare FB. Frequencies are BCD with the lowest pair
    // first, so 00 40 07 14 00 is 14,074,000 Hz; levels have the highest pair first, so 01 28 is
    // 128.
    const Case cases[]{
        // USB levels at each model's own items; the other models' items are not USB levels there.
        {M::Ic7300, "1A 05 00 60", "1A 05 00 60 01 28"},
        {M::Ic7300, "1A 05 00 65 01 20", "FB"},
        {M::Ic7300, "1A 05 01 10", "FA"},
        {M::Ic705, "1A 05 01 10", "1A 05 01 10 01 28"},
        {M::Ic705, "1A 05 01 16 01 20", "FB"},
        {M::Ic705, "1A 05 00 60", "1A 05 00 60 00"},
        {M::Ic705, "1A 05 00 60 01 28", "FA"},
        {M::Ic705, "1A 05 00 65 01 28", "FA"},
        {M::Ic9700, "1A 05 01 06", "1A 05 01 06 01 28"},
        {M::Ic9700, "1A 05 01 13 01 20", "FB"},
        {M::Ic9700, "1A 05 00 60 01 28", "FA"},
        {M::Ic9700, "1A 05 00 65", "1A 05 00 65 00"},
        {M::Ic7100, "1A 05 00 89 01 20", "FB"},
        {M::Ic7100, "1A 05 00 89", "1A 05 00 89 01 28"},
        {M::Ic7100, "1A 05 00 60", "FA"},
        {M::Ic7100, "1A 05 00 65", "1A 05 00 65 00 25"},
        {M::Ic7100, "1A 05 00 65 01 28", "FA"},
        {M::Ic7610, "1A 05 00 82", "1A 05 00 82 01 28"},
        {M::Ic7610, "1A 05 00 89 01 20", "FB"},
        {M::Ic7610, "1A 05 00 60", "FA"},
        {M::Ic7610, "1A 05 00 65 01 28", "FA"},
        // Levels are BCD 0000-0255 on every model.
        {M::Ic7300, "14 0A 02 55", "FB"},
        {M::Ic7300, "14 0A 03 00", "FA"},
        {M::Ic7610, "14 0A 15 65", "FA"},
        // Preamp.
        {M::Ic7300, "16 02 02", "FB"},
        {M::Ic7300, "16 02 03", "FA"},
        {M::Ic9700, "16 02 01", "FB"},
        {M::Ic9700, "16 02 03", "FB"},
        {M::Ic9700, "16 02 04", "FA"},
        {M::Ic7100, "16 02 02", "FB"},
        {M::Ic7610, "16 02 02", "FB"},
        // Attenuator.
        {M::Ic7300, "11 20", "FB"},
        {M::Ic7300, "11 10", "FA"},
        {M::Ic705, "11 20", "FB"},
        {M::Ic9700, "11 10", "FB"},
        {M::Ic9700, "11 20", "FA"},
        {M::Ic7100, "11 12", "FB"},
        {M::Ic7100, "11 20", "FA"},
        {M::Ic7610, "11 03", "FB"},
        {M::Ic7610, "11 18", "FB"},
        {M::Ic7610, "11 45", "FB"},
        {M::Ic7610, "11 20", "FA"},
        {M::Ic7610, "11 04", "FA"},
        {M::Ic7610, "11", "11 00"},
        // Tuner.
        {M::Ic7300, "1C 01 01", "FB"},
        {M::Ic705, "1C 01", "1C 01 00"},
        {M::Ic9700, "1C 01", "FA"},
        {M::Ic9700, "1C 01 00", "FA"},
        {M::Ic7100, "1C 01 01", "FB"},
        {M::Ic7610, "1C 01 00", "FB"},
        // VFOs: A/B on four models, Main/Sub on the IC-7610.
        {M::Ic7300, "07 01", "FB"},
        {M::Ic7300, "07 A0", "FB"},
        {M::Ic7300, "07", "07 00"},
        {M::Ic7300, "07 D0", "FA"},
        {M::Ic9700, "07 B0", "FB"},
        {M::Ic7100, "07 01", "FB"},
        {M::Ic7610, "07 00", "FA"},
        {M::Ic7610, "07 01", "FA"},
        {M::Ic7610, "07 A0", "FA"},
        {M::Ic7610, "07", "FA"},
        {M::Ic7610, "07 D1", "FB"},
        {M::Ic7610, "07 D2", "07 D2 00"},
        {M::Ic7610, "07 B0", "FB"},
        {M::Ic7610, "07 B1", "FB"},
        {M::Ic7300, "25 01", "25 01 00 40 07 07 00"},
        {M::Ic7610, "25 00", "25 00 00 40 07 14 00"},
        {M::Ic7610, "25 01", "25 01 00 40 07 07 00"},
        {M::Ic7610, "25 02", "FA"},
        // Modes.
        {M::Ic7300, "06 17 01", "FA"},
        {M::Ic7300, "06 06 01", "FA"},
        {M::Ic7300, "06 08 01", "FB"},
        {M::Ic705, "06 06 01", "FB"},
        {M::Ic705, "06 17 01", "FB"},
        {M::Ic705, "06 22 01", "FA"},
        {M::Ic9700, "06 22 01", "FB"},
        {M::Ic9700, "06 17 01", "FB"},
        {M::Ic9700, "06 06 01", "FA"},
        {M::Ic7100, "06 17 01", "FB"},
        {M::Ic7100, "06 12 01", "FA"},
        {M::Ic7610, "06 12 01", "FB"},
        {M::Ic7610, "06 13 02", "FB"},
        {M::Ic7610, "06 17 01", "FA"},
        {M::Ic7610, "26 01 12 00 01", "FB"},
        {M::Ic7300, "26 01 12 00 01", "FA"},
        {M::Ic7610, "1A 06 03 01", "FB"},
        {M::Ic7300, "1A 06 02 01", "FA"},
        // Frequencies each model tunes to.
        {M::Ic7300, "05 00 00 50 45 01", "FA"},
        {M::Ic705, "05 00 00 50 45 01", "FB"},
        {M::Ic705, "05 00 00 00 00 13", "FA"},
        {M::Ic9700, "05 00 00 40 07 00", "FA"},
        {M::Ic9700, "05 00 00 00 35 04", "FB"},
        {M::Ic9700, "05 00 00 00 70 12", "FB"},
        {M::Ic7100, "05 00 00 00 70 12", "FA"},
        {M::Ic7100, "05 00 00 00 35 04", "FB"},
        {M::Ic7610, "05 00 00 00 70 00", "FA"},
        {M::Ic7610, "05 00 00 00 50 00", "FB"},
        // The scope: its scope byte always; none at all on the IC-7100.
        {M::Ic7300, "27 15 00", "27 15 00 00 50 02 00 00"},
        {M::Ic7300, "27 15", "FA"},
        {M::Ic7300, "27 15 01", "FA"},
        {M::Ic7300, "27 14 00", "27 14 00 00"},
        {M::Ic7300, "27 14", "FA"},
        {M::Ic7300, "27 15 00 00 00 01 00 00", "FB"},
        {M::Ic7300, "27 15 00 00 00 02 00 00", "FA"},
        {M::Ic9700, "27 15 01", "27 15 01 00 50 02 00 00"},
        {M::Ic7610, "27 15 01", "27 15 01 00 50 02 00 00"},
        {M::Ic7610, "27 10 01", "FB"},
        {M::Ic7100, "27 10 01", "FA"},
        {M::Ic7100, "27 11 00", "FA"},
        {M::Ic7100, "27 14 00 00", "FA"},
        {M::Ic7100, "27 15 00", "FA"},
        {M::Ic7100, "27 15", "FA"},
        // Meters and switches every model has.
        {M::Ic7100, "15 01", "15 01 00"},
        {M::Ic7610, "15 02", "15 02 00 91"},
        {M::Ic9700, "16 12 03", "FB"},
        {M::Ic7100, "16 22 01", "FB"},
        {M::Ic705, "16 40", "16 40 00"},
    };
    for (const Case& c : cases) {
        // A new radio for each row keeps a set from reaching a later read: `07 D1` selects Sub on
        // the IC-7610, yet the `07 D2` row after it still expects 00.
        Radio r(c.model);
        EXPECT_EQ(r.ask(c.request), c.answer) << sim_model_sheet(c.model).name << ": " << c.request;
    }
}

TEST(ModelTable, ModelsAreFoundByTheirNamesWithTheirOwnAddresses) {
    const std::pair<std::string_view, std::uint8_t> names[]{{"IC-7300", 0x94}, {"7300", 0x94},
                                                            {"ic705", 0xA4},   {"IC-9700", 0xA2},
                                                            {"7100", 0x88},    {"IC-7610", 0x98}};
    for (const auto& [name, address] : names) {
        const auto model = sim_model_from_text(name);
        // Ends the test when a name is not found, because the next line dereferences the result.
        ASSERT_TRUE(model) << name;
        EXPECT_EQ(sim_model_sheet(*model).address, address) << name;
    }
    // XY-7300 ends in a known number and is still refused, so matching the digits alone is not
    // enough.
    for (std::string_view bad : {"IC-7301", "FT-991", "", "XY-7300"})
        EXPECT_FALSE(sim_model_from_text(bad)) << bad;
    EXPECT_EQ(EmulatedRadio(EmulatedRadioConfig{}, Instant{}).sheet().model, M::Ic7300) << "the default";
}

// What the 9700's AMP2 and 07 B0 really do, and the 7100's preamp on VHF.
TEST(ModelTable, IcomQuirksAreKeptInTheState) {
    // Unlike the table above, each radio here lives through several requests, so their order
    // matters.
    Radio ic9700(M::Ic9700);
    EXPECT_EQ(ic9700.ask("16 02 01"), "FB");
    EXPECT_EQ(ic9700.radio.state().external_preamp_sets, 0u) << "the internal preamp";
    EXPECT_EQ(ic9700.ask("16 02 02"), "FB");
    EXPECT_EQ(ic9700.ask("16 02 03"), "FB");
    EXPECT_EQ(ic9700.radio.state().external_preamp_sets, 2u) << "EXT and INT+EXT power a mast preamplifier";
    EXPECT_EQ(ic9700.ask("07 B0"), "FB");
    EXPECT_EQ(ic9700.ask("03"), "03 00 00 00 35 04") << "the swap brought the sub band's 435 MHz";

    Radio ic7100(M::Ic7100);
    // Tunes to 145,500,000 Hz first. The table shows a fresh IC-7100 taking `16 02 02`, so the
    // refusal below comes from the frequency.
    EXPECT_EQ(ic7100.ask("05 00 00 50 45 01"), "FB");
    EXPECT_EQ(ic7100.ask("16 02 02"), "FA") << "AMP2 exists on HF and 50 MHz only";
    EXPECT_EQ(ic7100.ask("16 02 01"), "FB");
    // 00 65 is a receive filter there: a USB level that reads as HPF/LPF digits changes it.
    EXPECT_EQ(ic7100.ask("1A 05 00 65 01 20"), "FB");
    EXPECT_EQ(ic7100.radio.state().menu_items_changed, std::vector<std::uint16_t>{0x0065});
    // Had the request been taken as a USB level, 01 20 would have left 120 here.
    EXPECT_EQ(ic7100.radio.state().usb_tx_level, 128) << "not a USB level";

    // Main starts on 14,074,000 Hz and Sub on 7,074,000 Hz, so each frequency read below tells
    // which receiver answered.
    Radio ic7610(M::Ic7610);
    EXPECT_EQ(ic7610.ask("07 D1"), "FB");
    EXPECT_EQ(ic7610.ask("03"), "03 00 40 07 07 00") << "the Sub receiver";
    EXPECT_EQ(ic7610.ask("07 D2"), "07 D2 01");
    EXPECT_EQ(ic7610.ask("25 00"), "25 00 00 40 07 14 00") << "25 00 is Main whichever is selected";
    // Comes last because it leaves both receivers on 14,074,000 Hz, after which a frequency read
    // no longer tells them apart. Sub is still selected, so the next read shows the copy.
    EXPECT_EQ(ic7610.ask("07 B1"), "FB");
    EXPECT_EQ(ic7610.ask("03"), "03 00 40 07 14 00") << "Main copied to Sub";
}

// `frames` counts the opening frame too, while `points` holds only what the later frames carry.
// `last_sequence` is the raw BCD byte, so eleven is 0x11.
struct Sweep {
    std::size_t frames = 0;
    std::vector<std::uint8_t> points;
    std::uint8_t last_sequence = 0;
};

// One sweep of the model's scope, split into its frames.
Sweep one_sweep(Radio& r) {
    EXPECT_EQ(r.ask("27 10 01"), "FB");
    EXPECT_EQ(r.ask("27 11 01"), "FB");
    // The clock has not moved since the radio was built, so the first tick has to deliver the
    // whole sweep at once.
    const auto frames = r.radio.tick(r.clock.now());
    Sweep sweep{frames.size(), {}, 0};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const auto& f = frames[i];
        // Bytes 0 to 3 are FE FE and the addresses. Then come command, sub-command, scope, frame
        // number and last frame number, with points from byte 9 in frames after the first.
        EXPECT_EQ(f[4], 0x27);
        EXPECT_EQ(f[5], 0x00);
        EXPECT_EQ(f[6], 0x00) << "the main scope";
        // Frame numbers count from 1 in BCD: index 9 is frame 10 and must read 0x10, not 0x0A.
        EXPECT_EQ(f[7], i == 0 ? 0x01 : static_cast<std::uint8_t>(((i + 1) / 10) << 4 | (i + 1) % 10));
        sweep.last_sequence = f[8];
        if (i == 0) continue;
        // Ten bytes of each frame are not points: nine in front and the closing FD. A frame
        // shorter than that wraps the unsigned difference to a huge number and fails the check
        // too.
        EXPECT_LE(f.size() - 10, 50u) << "points of frame " << i;
        sweep.points.insert(sweep.points.end(), f.begin() + 9, f.end() - 1);
    }
    return sweep;
}

TEST(ModelTable, ScopeSweepsHaveEachModelsGeometry) {
    // The frame counts follow from 50 points per frame plus the opening one: 475 points need ten
    // frames, giving 11, and 689 need fourteen, giving 15. The IC-7100 has no row because it
    // refuses the scope.
    const struct {
        SimModel model;
        std::size_t frames;
        std::uint8_t last_sequence;
        std::size_t points;
        std::uint8_t full_scale;
    } cases[]{{M::Ic7300, 11, 0x11, 475, 160},
              {M::Ic705, 11, 0x11, 475, 160},
              {M::Ic9700, 11, 0x11, 475, 160},
              {M::Ic7610, 15, 0x15, 689, 200}};
    for (const auto& c : cases) {
        const std::string_view name = sim_model_sheet(c.model).name;
        Radio moving(c.model);
        const Sweep sweep = one_sweep(moving);
        EXPECT_EQ(sweep.frames, c.frames) << name;
        EXPECT_EQ(sweep.last_sequence, c.last_sequence) << name;
        EXPECT_EQ(sweep.points.size(), c.points) << name;
        EXPECT_LE(*std::max_element(sweep.points.begin(), sweep.points.end()), c.full_scale) << name;

        Radio still(c.model, ScopePattern::Edges);
        const auto edges = one_sweep(still).points;
        // Has to stop the test on a mismatch, since the indices below are computed from the
        // expected count.
        ASSERT_EQ(edges.size(), c.points) << name;
        // Three quarters of full scale: 120 of 160, or 150 of 200. The product is computed as int,
        // so 200 * 3 does not overflow a byte.
        const std::uint8_t high = c.full_scale * 3 / 4;
        EXPECT_EQ(edges.back(), high) << name << ": the right edge is marked";
        // The right mark covers the last twentieth, rounded down: 475 / 20 is 23, so it starts at
        // point 452 and point 451 must be lower. With 689 points it starts at 655.
        EXPECT_EQ(edges[c.points - c.points / 20], high) << name;
        EXPECT_LT(edges[c.points - c.points / 20 - 1], high) << name;
        // The middle mark reaches points / 80 to either side: for 475 points that is 237 ± 5, so
        // 232 and 242 are high and 243 is not. For 689 it is 336 to 352.
        EXPECT_EQ(edges[c.points / 2 - c.points / 80], high) << name << ": the middle is marked";
        EXPECT_EQ(edges[c.points / 2 + c.points / 80], high) << name;
        EXPECT_LT(edges[c.points / 2 + c.points / 80 + 1], high) << name;
        // The left edge stays low, so a mirrored sweep would fail.
        EXPECT_LT(edges[0], high) << name;
    }
    Radio ic7100(M::Ic7100);
    // Asked directly because one_sweep() expects FB to its requests.
    EXPECT_EQ(ic7100.ask("27 10 01"), "FA");
    EXPECT_TRUE(ic7100.radio.tick(ic7100.clock.now()).empty()) << "no scope, no sweeps";
}

} // namespace
} // namespace tavirex::civsim
