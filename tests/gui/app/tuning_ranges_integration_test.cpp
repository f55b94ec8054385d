// What each model can tune, end to end: the application state through the real serial link thread to the
// emulated radio of each model on a pseudo-terminal. The emulator's bands are its own sheet's, never the
// program's table, so a wrong row in either shows as a frame outside the radio's bands or a refusal.

#include "civ-sim/civ_simulator.h"
#include "comm/civ_codec.h"
#include "gui/app/app_test_support.h"
#include "gui/app/link_control.h"
#include "gui/app/radio_events.h"
#include "gui/app/recorded_frames.h"
#include "gui/app/tuning.h"
#include "gui/windows/bands/band_table.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tavirex {
namespace {

using namespace std::chrono_literals;
using civsim::CivSimulator;
using civsim::RecordedFrame;
using civsim::SimModel;
using testing_support::run_frames_until;

struct ModelCase {
    RadioModel program;
    SimModel radio;
    const char* name;
};

std::string model_case_name(const testing::TestParamInfo<ModelCase>& info) {
    return info.param.name;
}

class TuningRangesTest : public testing::Test {
  protected:
    void start(SimModel radio, RadioModel program, std::optional<std::uint8_t> address = std::nullopt) {
        civsim::CivSimOptions options;
        options.radio.model = radio;
        options.radio.address = address;
        auto started = CivSimulator::start(options);
        ASSERT_TRUE(started.ok()) << started.error();
        sim = std::move(*started);
        state.link.last_local_change = state.now() - 1h;
        state.link.last_frequency_send = state.now() - 1h;
        state.settings.selected_radio = program;
        state.settings.port_name = sim->port_path();
        state.settings.baud_rate = 115200;
    }
    void TearDown() override {
        if (state.link.connected) disconnect(state);
    }
    void connect_and_sync() {
        connected_at = SteadyClock::now();
        ASSERT_TRUE(connect(state, repaint).ok());
        ASSERT_TRUE(run_frames_until(state, repaint, 8s, [&] { return state.link.synced; }));
    }
    // Both VFOs show what the radio holds.
    bool shows_the_radio() {
        const auto radio = sim->radio_state();
        return state.radio.vfos[0].hz == radio.vfo_hz[0] && state.radio.vfos[1].hz == radio.vfo_hz[1];
    }

    testing_support::TempWorkingFolder folder;
    std::unique_ptr<CivSimulator> sim;
    AppState state;
    std::shared_ptr<RepaintHandle> repaint = std::make_shared<NullRepaint>();
    Instant connected_at{};
};

// The frequency a frame sets: 05 f, or 25 xx f.
std::optional<std::uint64_t> frequency_set(const RecordedFrame& f) {
    const auto& b = f.bytes;
    if (b.size() == 11 && b[4] == 0x05) return bcd_to_frequency(std::span(b).subspan(5).first<5>());
    if (b.size() == 12 && b[4] == 0x25) return bcd_to_frequency(std::span(b).subspan(6).first<5>());
    return std::nullopt;
}

bool in_radio_bands(SimModel model, std::uint64_t hz) {
    for (const auto& band : civsim::sim_model_sheet(model).bands)
        if (band.contains(hz)) return true;
    return false;
}

class ModelTuningTest : public TuningRangesTest, public testing::WithParamInterface<ModelCase> {};

// A fresh folder (both VFOs on 20 m): the VFOs show the radio's frequencies within 2 s of the connection;
// then every band button the model offers, and polls: no frequency outside the radio's bands ever reaches
// it, nothing it is sent is refused, and each band's mode follows its frequency.
TEST_P(ModelTuningTest, OnlyWhatTheRadioTunesIsSentAndItsFrequenciesAreShown) {
    const ModelCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(c.radio, c.program));
    ASSERT_NO_FATAL_FAILURE(connect_and_sync());
    const Instant synced = SteadyClock::now();
    EXPECT_TRUE(run_frames_until(state, repaint, 2s, [&] { return shows_the_radio(); }))
        << "VFO A " << state.radio.vfos[0].hz << " / radio " << sim->radio_state().vfo_hz[0] << ", VFO B "
        << state.radio.vfos[1].hz << " / radio " << sim->radio_state().vfo_hz[1];
    const auto ms = [](Duration d) {
        return static_cast<long long>(std::chrono::duration_cast<milliseconds>(d).count());
    };
    std::printf(
        "%s: both VFOs show the radio's frequencies %lld ms after the connection, %lld ms after the link "
        "synchronised\n",
        c.name, ms(SteadyClock::now() - connected_at), ms(SteadyClock::now() - synced));

    std::size_t pressed = 0;
    for (const BandPreset& band : kBandPresets) {
        if (!band_shown(band, c.program) || !band_tunable(band, c.program)) continue;
        ++pressed;
        set_frequency_and_mode(state, band.tune, band.mode);
        EXPECT_TRUE(run_frames_until(state, repaint, 3s, [&] {
            const auto radio = sim->radio_state();
            return radio.frequency() == band.tune && radio.mode == static_cast<std::uint8_t>(band.mode);
        })) << band.label;
    }
    EXPECT_GE(pressed, 3u);
    // Polls for a while, the operator idle.
    (void)run_frames_until(state, repaint, 10s, [] { return false; });

    std::size_t sets = 0;
    for (const auto& frame : sim->frames()) {
        const auto hz = frequency_set(frame);
        if (!hz) continue;
        ++sets;
        EXPECT_TRUE(in_radio_bands(c.radio, *hz)) << *hz << " sent to the " << c.name;
        EXPECT_FALSE(frame.refused) << *hz << " refused by the " << c.name;
    }
    EXPECT_GE(sets, pressed);
}

INSTANTIATE_TEST_SUITE_P(EachModel, ModelTuningTest,
                         testing::Values(ModelCase{RadioModel::Ic7300, SimModel::Ic7300, "IC7300"},
                                         ModelCase{RadioModel::Ic705, SimModel::Ic705, "IC705"},
                                         ModelCase{RadioModel::Ic9700, SimModel::Ic9700, "IC9700"},
                                         ModelCase{RadioModel::Ic7100, SimModel::Ic7100, "IC7100"},
                                         ModelCase{RadioModel::Ic7610, SimModel::Ic7610, "IC7610"}),
                         model_case_name);

// A frequency the radio refuses is replaced on screen by the radio's own within 500 ms of its FA, on VFO B
// (not in the status cycle: read back explicitly) and on VFO A. The emulated IC-7100 (HF up to 60 MHz)
// answers at the IC-705's address, so the program, set for the IC-705, sends 65 MHz and 66 MHz, which the
// radio refuses.
TEST_F(TuningRangesTest, AFrequencyTheRadioRefusesIsReplacedByItsOwnWithinHalfASecond) {
    ASSERT_NO_FATAL_FAILURE(
        start(SimModel::Ic7100, RadioModel::Ic705, radio_model_info(RadioModel::Ic705).civ_address));
    state.radio.vfos[0].hz = state.radio.last_sent_frequency = 7'074'000;
    state.radio.vfos[1].hz = 65'000'000;
    // From the radio's FA of `hz` until `shown` holds; none when either never came.
    const auto refusal_to_shown = [&](std::uint64_t hz, const std::function<bool()>& shown) {
        std::optional<Instant> refused_at;
        std::optional<Instant> shown_at;
        (void)run_frames_until(state, repaint, 3s, [&] {
            if (!refused_at)
                for (const auto& frame : sim->frames())
                    if (frame.refused && frequency_set(frame) == hz) refused_at = frame.at;
            if (refused_at && shown()) shown_at = SteadyClock::now();
            return shown_at.has_value();
        });
        return refused_at && shown_at ? std::optional<Duration>(*shown_at - *refused_at) : std::nullopt;
    };

    ASSERT_NO_FATAL_FAILURE(connect_and_sync());
    const auto b_shown =
        refusal_to_shown(65'000'000, [&] { return state.radio.vfos[1].hz == sim->radio_state().vfo_hz[1]; });
    ASSERT_TRUE(b_shown) << "VFO B shows " << state.radio.vfos[1].hz;
    EXPECT_LT(*b_shown, 500ms);
    std::printf("VFO B shown the radio's frequency %lld ms after its FA\n",
                static_cast<long long>(std::chrono::duration_cast<milliseconds>(*b_shown).count()));

    ASSERT_TRUE(
        run_frames_until(state, repaint, 3s, [&] { return reports_allowed(state) && shows_the_radio(); }));
    set_frequency(state, 66'000'000);
    const auto a_shown =
        refusal_to_shown(66'000'000, [&] { return state.radio.vfos[0].hz == sim->radio_state().vfo_hz[0]; });
    ASSERT_TRUE(a_shown) << "VFO A shows " << state.radio.vfos[0].hz;
    EXPECT_LT(*a_shown, 500ms);
    std::printf("VFO A shown the radio's frequency %lld ms after its FA\n",
                static_cast<long long>(std::chrono::duration_cast<milliseconds>(*a_shown).count()));
    EXPECT_EQ(state.radio.vfos[0].hz, 7'074'000u);
}

} // namespace
} // namespace tavirex
