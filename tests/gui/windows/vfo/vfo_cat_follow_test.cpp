// The VFO window while CAT programs drive the radio through the program's virtual CAT ports: the program runs
// its real link thread to the emulated IC-7300, one CAT program sets split, a VFO and the PTT while a second
// one polls, and the window's draw data must show each change within 100 ms of the link's write to the radio.
// Frames run as the program runs them: only when something asked for a repaint.

#include "civ-sim/civ_simulator.h"
#include "comm/civ_frame.h"
#include "gui/app/frame_core.h"
#include "gui/app/link_control.h"
#include "gui/app/radio_events.h"
#include "gui/windows/vfo/vfo_window.h"
#include "platform/serial_port.h"
#include "support/drawn_text.h"
#include "support/pty_pair.h"
#include "support/temp_working_folder.h"
#include "support/ui_fixture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace tavirex {
namespace {

using namespace std::chrono_literals;
using test_support::drawn_glyphs;
using test_support::glyph_text;
using test_support::without_spaces;

// The shell's side of a repaint request, as far as this test needs it: the next frame runs once one came.
class WakingRepaint final : public RepaintHandle {
  public:
    void request_repaint() override { wake(); }
    void request_repaint_after(std::chrono::milliseconds) override {}
    void request_repaint_of(std::string_view) override { wake(); }
    // The instant of the first request taken when one came within `limit` (and takes it).
    std::optional<Instant> wait(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, limit, [this] { return requested_.has_value(); });
        return std::exchange(requested_, std::nullopt);
    }

  private:
    void wake() {
        {
            const std::lock_guard lock(mutex_);
            if (!requested_) requested_ = SteadyClock::now();
        }
        changed_.notify_one();
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Instant> requested_;
};

// A CAT program on the far end of a virtual port pair: writes requests and throws the replies away.
class CatProgram {
  public:
    explicit CatProgram(const std::string& path) {
        auto opened = SerialPort::open(path, SerialSettings{115200, 20ms});
        if (!opened) throw std::runtime_error(opened.error());
        port_.emplace(std::move(*opened));
    }
    void send(const CivFrame& request) { (void)port_->write_all(request); }
    // Writes `request` and waits for its reply's FD (bounded).
    void ask(const CivFrame& request) {
        send(request);
        std::array<std::uint8_t, 256> chunk{};
        const auto end = std::chrono::steady_clock::now() + 300ms;
        while (std::chrono::steady_clock::now() < end) {
            const PortRead read = port_->read(chunk);
            if (read.outcome == ReadOutcome::Error) return;
            if (read.outcome == ReadOutcome::Data &&
                std::find(chunk.begin(), chunk.begin() + read.count, 0xFD) != chunk.begin() + read.count)
                return;
        }
    }
    void drain() {
        std::array<std::uint8_t, 256> chunk{};
        while (port_->read(chunk).outcome == ReadOutcome::Data) {
        }
    }

  private:
    std::optional<SerialPort> port_;
};

CivFrame request(std::uint8_t command, std::optional<std::uint8_t> sub, std::vector<std::uint8_t> data = {}) {
    return build_civ_frame(0x94, command, sub, data);
}

class VfoCatFollowTest : public testing::UiFixture {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(UiFixture::SetUp());
        auto started = civsim::CivSimulator::start({});
        ASSERT_TRUE(started.ok()) << started.error();
        sim = std::move(*started);
        state.services.start_link = start_link_thread;
        state.link.last_local_change = state.now() - std::chrono::hours(1);
        state.link.last_frequency_send = state.now() - std::chrono::hours(1);
        state.settings.port_name = sim->port_path();
        state.settings.proxy_port_name = setter_ports.first_path() + ";" + poller_ports.first_path();
        ASSERT_TRUE(connect(state, repaint).ok());
        ASSERT_TRUE(frames_until(8s, [&] { return state.link.synced; }));
        ASSERT_TRUE(frames_until(3s, [&] { return reports_allowed(state); }));
        worst_frame_delay = {}; // the first frames build the fonts
        setter.emplace(setter_ports.second_path());
        poller = std::thread([this] { poll_as_a_second_program(); });
    }
    void TearDown() override {
        stop_poller = true;
        if (poller.joinable()) poller.join();
        if (state.link.connected) disconnect(state);
        UiFixture::TearDown();
    }

    // A digital-mode program's cycle: frequency, mode, split, transmit state, VFO, meter, over and over.
    void poll_as_a_second_program() {
        CatProgram program(poller_ports.second_path());
        const std::vector<CivFrame> cycle{request(0x03, std::nullopt), request(0x04, std::nullopt),
                                          request(0x0F, std::nullopt), request(0x1C, 0x00),
                                          request(0x07, std::nullopt), request(0x15, 0x02)};
        while (!stop_poller)
            for (const auto& r : cycle) {
                program.ask(r);
                std::this_thread::sleep_for(10ms);
            }
    }

    // One frame of the program: the frame core, then the VFO window.
    void run_frame() {
        run_frame_core(state, repaint, {});
        frame(ImVec2(3, 3), false, [this](shell::ViewportContext& ctx) { show_vfo_viewport(state, ctx); });
        drawn = glyph_text(drawn_glyphs(*ImGui::FindWindowByName("host")->DrawList, *ImGui::GetIO().Fonts));
    }
    // Frames as requests come (or every 250 ms, as a timed repaint would) until `done` or `limit`. How late
    // a requested frame was drawn after its request is this machine's own delay, the control of the limits.
    bool frames_until(std::chrono::milliseconds limit, const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            const std::optional<Instant> requested = repaint->wait(250ms);
            run_frame();
            if (requested) worst_frame_delay = std::max(worst_frame_delay, SteadyClock::now() - *requested);
            if (done()) return true;
        }
        return false;
    }

    std::size_t count_of(std::string_view text) const {
        const std::string wanted = without_spaces(text);
        std::size_t n = 0;
        for (std::size_t at = drawn.find(wanted); at != std::string::npos; at = drawn.find(wanted, at + 1))
            ++n;
        return n;
    }
    std::string_view text_of(const char* key) const { return tr(state.language_config, key); }

    // The CAT program writes `set`; the window must show `shown` within 100 ms of the radio receiving it,
    // beyond the longest this machine took in the test to draw a frame once it was asked for.
    void expect_drawn_soon(const CivFrame& set, const char* what, const std::function<bool()>& shown) {
        SCOPED_TRACE(what);
        const std::size_t mark = sim->frames().size();
        setter->send(set);
        Instant drawn_at{};
        ASSERT_TRUE(frames_until(3s,
                                 [&] {
                                     drawn_at = SteadyClock::now();
                                     return shown();
                                 }))
            << "never drawn; drawn: " << drawn;
        // The window may be drawn before the radio's side has taken the bytes in.
        const auto received = [&](const std::vector<civsim::RecordedFrame>& frames) {
            return std::find_if(frames.begin() + static_cast<std::ptrdiff_t>(mark), frames.end(),
                                [&](const civsim::RecordedFrame& f) { return f.bytes == set; });
        };
        ASSERT_TRUE(sim->wait_for([&](const auto& frames) { return received(frames) != frames.end(); }, 1s))
            << "the radio never got it";
        const auto frames = sim->frames();
        const auto written = received(frames);
        const auto late = std::chrono::duration_cast<milliseconds>(drawn_at - written->at);
        RecordProperty(what, static_cast<int>(late.count()));
        const auto control = std::chrono::duration_cast<milliseconds>(worst_frame_delay);
        EXPECT_LE(late, 100ms + control)
            << late.count() << " ms, a requested frame taking up to " << control.count() << " ms";
        setter->drain();
    }

    test_support::TempWorkingFolder folder;
    std::unique_ptr<civsim::CivSimulator> sim;
    std::shared_ptr<WakingRepaint> repaint = std::make_shared<WakingRepaint>();
    test_support::PtyPair setter_ports;
    test_support::PtyPair poller_ports;
    std::optional<CatProgram> setter;
    std::thread poller;
    std::atomic<bool> stop_poller{false};
    std::string drawn;
    Duration worst_frame_delay{};
};

TEST_F(VfoCatFollowTest, SplitSelectAndPttOfACatProgramAreDrawnWithinAFrameOfTheWrite) {
    ASSERT_EQ(count_of("SPLIT"), 1u) << drawn; // unlit: the label drawn once
    // A lit hardware button draws its label twice (bold).
    expect_drawn_soon(request(0x0F, 0x01), "split on", [&] { return count_of("SPLIT") == 2; });
    const auto b_active = [&] {
        const std::size_t active = drawn.find(without_spaces(text_of("lbl_active")));
        const std::size_t select = drawn.find(without_spaces(text_of("btn_activate")));
        return active != std::string::npos && select != std::string::npos && active > select;
    };
    EXPECT_FALSE(b_active());
    expect_drawn_soon(request(0x07, 0x01), "VFO B selected", b_active);
    expect_drawn_soon(request(0x1C, 0x00, {0x01}), "PTT on",
                      [&] { return count_of(text_of("status_tx_active")) > 0; });
    expect_drawn_soon(request(0x1C, 0x00, {0x00}), "PTT off",
                      [&] { return count_of(text_of("status_tx_active")) == 0; });
    expect_drawn_soon(request(0x0F, 0x00), "split off", [&] { return count_of("SPLIT") == 1; });
    expect_drawn_soon(request(0x07, 0x00), "VFO A selected", [&] { return !b_active(); });
}

} // namespace
} // namespace tavirex
