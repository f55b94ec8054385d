// The order in which waiting commands reach the radio: sequences asked in one go, and the frames the link
// writes for them, in order.

#include "comm/command_encoder.h"
#include "comm/command_queue.h"
#include "comm/serial/link_test_support.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <map>

namespace tavirex::test {
namespace {

using namespace std::chrono_literals;
using K = RadioCommandKind;
using Commands = std::vector<RadioCommand>;

const RadioCommand ptt_on = make_flag_command(K::SetPtt, true);
const RadioCommand ptt_off = make_flag_command(K::SetPtt, false);
const RadioCommand stop = make_command(K::Stop);
const RadioCommand vfo_a = make_byte_command(K::SelectVfo, 0);
const RadioCommand vfo_b = make_byte_command(K::SelectVfo, 1);
const RadioCommand swap = make_command(K::SwapVfo);
const RadioCommand copy = make_command(K::EqualizeVfo);
const RadioCommand data_on = make_flag_command(K::SetDataMode, true);
const RadioCommand data_off = make_flag_command(K::SetDataMode, false);
const RadioCommand power_off = make_flag_command(K::SetPower, false);

RadioCommand rf_power(std::uint8_t level) {
    return make_byte_command(K::SetRfPower, level);
}
RadioCommand af(std::uint8_t level) {
    return make_byte_command(K::SetAfGain, level);
}
RadioCommand hz(std::uint64_t value) {
    return make_frequency_command(value);
}

// The connection's state push, as the GUI sends it once the radio first answers; the PTT off last.
Commands state_push() {
    return {vfo_a,
            hz(7'074'000),
            make_mode_command(1, RadioMode::Usb),
            data_off,
            vfo_b,
            hz(14'074'000),
            make_mode_command(1, RadioMode::Usb),
            data_off,
            vfo_a,
            make_flag_command(K::SetSplit, false),
            af(120),
            make_byte_command(K::SetRfGain, 255),
            make_byte_command(K::SetSquelch, 0),
            make_byte_command(K::SetMicGain, 128),
            rf_power(255),
            make_byte_command(K::SetCompLevel, 0),
            make_byte_command(K::SetMonitorLevel, 0),
            make_byte_command(K::SetPreamp, 0),
            make_byte_command(K::SetAttenuator, 0),
            make_byte_command(K::SetAgc, 2),
            make_flag_command(K::SetTuner, false),
            make_flag_command(K::SetNoiseBlanker, false),
            make_flag_command(K::SetNoiseReduction, false),
            make_byte_command(K::SetNoiseBlankerLevel, 0),
            make_byte_command(K::SetNoiseReductionLevel, 0),
            make_byte_command(K::SetUsbRxLevel, 128),
            make_byte_command(K::SetUsbTxLevel, 128),
            ptt_off};
}

Commands operator+(Commands a, const Commands& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// `pairs` times a swap and a frequency of its own: nothing in it merges.
Commands swaps_and_frequencies(int first, int pairs) {
    Commands out;
    for (int i = first; i < first + pairs; ++i)
        out = out + Commands{swap, hz(7'000'000 + static_cast<std::uint64_t>(i))};
    return out;
}

Commands repeated(const RadioCommand& command, std::size_t n) {
    return Commands(n, command);
}

// The frames the radio must receive for `commands`, written in that order.
std::vector<CivFrame> frames_of(const Commands& commands) {
    RememberedLinkState state;
    std::vector<CivFrame> out;
    for (const auto& command : commands) {
        for (auto& frame : encode_command(command, 0x94, state).frames)
            out.push_back(std::move(frame));
        remember_command(state, command);
    }
    return out;
}

// Everything asked at once, before the link's next pass; the command frames it writes until nothing waits
// (the radio is off: no poll comes between, the standby probe is left out).
std::vector<CivFrame> wire_of(const Commands& asked) {
    EngineHarness h(radio_off());
    for (const auto& command : asked)
        h.send(command);
    const Instant limit = h.clock.now() + 20s;
    do {
        h.running = h.engine.run_pass();
    } while (h.running && !h.engine.pacer().empty() && h.clock.now() < limit);
    std::vector<CivFrame> out;
    for (const auto& w : h.line->writes)
        if (w.bytes != probe_frame()) out.push_back(w.bytes);
    return out;
}

struct OrderCase {
    const char* name;
    Commands asked;
    Commands sent;
};

TEST(CommandQueue, SendsWhatWasAskedInTheOrderAskedOnlyTheReleaseAndTheEndGoAhead) {
    const auto push = state_push();
    const Commands push_without_ptt(push.begin(), push.end() - 1);
    const std::vector<OrderCase> cases{
        // A low-power tune before an amplifier: the radio must never key at the old power.
        {"ptt on behind rf power", {rf_power(25), ptt_on}, {rf_power(25), ptt_on}},
        {"ptt on behind what it transmits with",
         {make_byte_command(K::SetUsbTxLevel, 90), make_byte_command(K::SetMicGain, 60),
          make_byte_command(K::SetCompLevel, 3), make_flag_command(K::SetTuner, true), ptt_on},
         {make_byte_command(K::SetUsbTxLevel, 90), make_byte_command(K::SetMicGain, 60),
          make_byte_command(K::SetCompLevel, 3), make_flag_command(K::SetTuner, true), ptt_on}},
        {"a value asked after the key comes after it",
         {rf_power(25), hz(7'000'000), ptt_on, rf_power(100), hz(7'100'000)},
         {rf_power(25), hz(7'000'000), ptt_on, rf_power(100), hz(7'100'000)}},
        {"ptt on behind the whole state push", push + Commands{ptt_on},
         Commands{ptt_off} + push_without_ptt + Commands{ptt_on}},
        {"ptt off still leaves first and cancels a key not sent",
         {rf_power(25), ptt_on, hz(7'000'000), ptt_off},
         {ptt_off, rf_power(25), hz(7'000'000)}},
        // The power button: power off, then disconnect, with the push still waiting.
        {"power off behind a push, then Stop",
         push + Commands{power_off, stop},
         {ptt_off, data_off, power_off}},
        {"Stop sends the power asked before it and drops the rest",
         {af(1), power_off, hz(7'000'000), stop, af(2)},
         {power_off}},
        {"the keyer's stop, a power off, then Stop",
         {power_off, ptt_off, data_off, stop},
         {ptt_off, data_off, power_off}},
        // The copy runs in the direction the select before it set.
        {"select, copy, select", {vfo_a, copy, vfo_b}, {vfo_a, copy, vfo_b}},
        {"copy, select, copy", {copy, vfo_b, copy}, {copy, vfo_b, copy}},
        {"select, swap, select", {vfo_a, swap, vfo_a}, {vfo_a, swap, vfo_a}},
        {"swap, select, swap", {swap, vfo_b, swap}, {swap, vfo_b, swap}},
        {"copy, frequency, copy", {copy, hz(7'000'000), copy}, {copy, hz(7'000'000), copy}},
        {"the same select twice in a row is one", {vfo_b, vfo_b}, {vfo_b}},
        {"a select merges over a level", {vfo_b, af(1), vfo_b}, {af(1), vfo_b}},
        {"copies in a row are one", {copy, af(1), copy}, {af(1), copy}},
        {"two swaps are not one", {swap, swap}, {swap, swap}},
        // The bound: 64 commands besides the key.
        {"swaps are never refused", repeated(swap, 70), repeated(swap, 70)},
        {"a full queue refuses the newest command that may merge", swaps_and_frequencies(0, 33),
         swaps_and_frequencies(0, 31) + Commands{swap, swap}},
        {"the bound keeps what a waiting ptt on waits for",
         swaps_and_frequencies(0, 32) + Commands{ptt_on} + swaps_and_frequencies(32, 3),
         swaps_and_frequencies(0, 32) + Commands{ptt_on, swap, swap, swap}},
        {"the bound keeps the selects and DATA switches",
         Commands{vfo_b, data_on} + swaps_and_frequencies(0, 32) + Commands{vfo_a, data_off, hz(7'200'000)},
         Commands{vfo_b, data_on} + swaps_and_frequencies(0, 28) +
             Commands{swap, swap, swap, swap, vfo_a, data_off}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wire_of(c.asked), frames_of(c.sent)) << c.name;
}

// A model of the two VFOs as far as these commands change them.
struct Vfos {
    int selected = 0;
    std::array<std::uint64_t, 2> hz{};
    std::array<bool, 2> data{};
    int misplaced = 0; // frequencies that landed on the other VFO than the one they were asked for

    void apply(const RadioCommand& c, const std::map<std::uint64_t, int>& meant_for) {
        if (c.kind == K::SelectVfo) selected = c.first != 0 ? 1 : 0;
        if (c.kind == K::SetDataMode) data[selected] = c.flag();
        if (c.kind != K::SetFrequency) return;
        hz[selected] = c.hz;
        misplaced += meant_for.at(c.hz) != selected;
    }
};

// A CAT program's 1,000 alternating commands with DATA switches among them, then the key: the bound keeps
// every VFO change's effect, each VFO's last frequency and DATA state, and the key after all of them.
TEST(CommandQueue, AFullQueueOfAlternatingVfoCommandsKeepsEachVfosLastValueAndTheKeyAfterThem) {
    Commands asked;
    std::map<std::uint64_t, int> meant_for;
    for (int i = 0; i < 250; ++i) {
        const std::uint64_t a = 7'000'000 + 10 * static_cast<std::uint64_t>(i);
        const std::uint64_t b = 14'000'000 + 10 * static_cast<std::uint64_t>(i);
        meant_for[a] = 0;
        meant_for[b] = 1;
        asked = asked + Commands{vfo_a, hz(a), vfo_b, hz(b)};
        if (i % 50 == 7) asked = asked + Commands{make_flag_command(K::SetDataMode, i % 100 == 7)};
    }
    asked.push_back(ptt_on);
    CommandQueue queue;
    for (const auto& command : asked)
        queue.push(command);
    EXPECT_LE(queue.size(), kOrdinaryCommandCap + 1);
    EXPECT_GT(queue.refused(), 0u);
    const Commands sent = queue.in_send_order();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), ptt_on);
    Vfos wanted, got;
    for (const auto& c : asked)
        wanted.apply(c, meant_for);
    for (const auto& c : sent)
        got.apply(c, meant_for);
    EXPECT_EQ(got.misplaced, 0);
    EXPECT_EQ(got.hz, wanted.hz);
    EXPECT_EQ(got.data, wanted.data);
    EXPECT_EQ(got.selected, wanted.selected);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), data_on) + std::count(sent.begin(), sent.end(), data_off),
              5);
}

// A CAT program's flood still collapses: every other kind keeps its newest command, nothing is refused.
TEST(CommandQueue, AFloodOfMergeableCommandsCollapsesWithoutRefusals) {
    CommandQueue queue;
    for (int i = 0; i < 10'000; ++i) {
        queue.push(make_flag_command(K::SetSplit, i % 2 == 0));
        queue.push(make_mode_command(1, RadioMode::Usb));
        queue.push(af(static_cast<std::uint8_t>(i)));
        queue.push(hz(7'000'000 + static_cast<std::uint64_t>(i)));
    }
    EXPECT_EQ(queue.size(), 4u);
    EXPECT_EQ(queue.refused(), 0u);
}

// The console tells each run of refusals once, with how many it refused, when the queue has room again.
TEST(SerialLinkEngine, AFullQueueSaysOncePerRunHowManyCommandsItRefused) {
    EngineHarness h(radio_off());
    for (const auto& command : swaps_and_frequencies(0, 40))
        h.send(command);
    h.run_for(100ms);
    EXPECT_EQ(h.console.count("File de commandes pleine"), 0u) << "the run goes on while the queue is full";
    h.run_for(1500ms);
    const std::size_t first_run = h.engine.pacer().queue().refused();
    ASSERT_GT(first_run, 0u);
    EXPECT_EQ(h.console.count(
                  fmt::format("⚠️ File de commandes pleine : {} commande(s) refusée(s)\n", first_run)),
              1u);
    for (const auto& command : swaps_and_frequencies(100, 45))
        h.send(command);
    h.run_for(2s);
    EXPECT_EQ(h.console.count("File de commandes pleine"), 2u);
    EXPECT_EQ(h.console.count(fmt::format("⚠️ File de commandes pleine : {} commande(s) refusée(s)\n",
                                          h.engine.pacer().queue().refused() - first_run)),
              1u);
}

} // namespace
} // namespace tavirex::test
