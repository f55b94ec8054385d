/*
 * Drives a CivSimulator from the outside, through a real serial port opened on the path it offers.
 * Bytes written to the port pass through the simulated radio, and the tests compare the bytes that
 * come back, or the record kept by the simulator, with whole expected frames. The fixture's
 * start() has to run before anything else in a test, as the simulator and the port are empty until
 * then. The last test needs no traffic and checks just the link in the file system, so it does
 * without the fixture.
 */
#include "civ-sim/civ_simulator.h"
#include "comm/civ_frame.h"
#include "comm/civ_test_support.h"
#include "platform/serial_port.h"

#include <array>
#include <filesystem>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tavirex::civsim {
namespace {

using namespace std::chrono_literals;
using test::hex;

struct SimFixture : ::testing::Test {
    void start(CivSimOptions options = {}) {
        auto started = CivSimulator::start(std::move(options));
        ASSERT_TRUE(started.ok()) << started.error();
        sim = std::move(*started);
        auto opened = SerialPort::open(sim->port_path(), SerialSettings{115200, 20ms});
        ASSERT_TRUE(opened.ok()) << opened.error();
        port.emplace(std::move(*opened));
    }
    // Everything the radio sends within `d`.
    std::vector<std::uint8_t> read_for(Duration d) {
        std::vector<std::uint8_t> got;
        std::array<std::uint8_t, 1024> chunk{};
        // The deadline is looked at between reads, so the last read may run a little past it. A
        // read that brings neither data nor an error just goes round again.
        for (const Instant end = SteadyClock::now() + d; SteadyClock::now() < end;) {
            auto r = port->read(chunk);
            if (r.outcome == ReadOutcome::Data) got.insert(got.end(), chunk.begin(), chunk.begin() + r.count);
            // A hang-up ends the collection early and returns what had arrived, instead of
            // repeating the failing read until the deadline.
            if (r.outcome == ReadOutcome::Error) break;
        }
        return got;
    }
    std::unique_ptr<CivSimulator> sim;
    // Declared after sim and so destroyed before it: the port is closed while the simulator still
    // exists.
    std::optional<SerialPort> port;
};

TEST_F(SimFixture, RecordsEveryFrameWithItsArrivalAndAnswers) {
    start();
    const Instant before = SteadyClock::now();
    ASSERT_TRUE(port->write_all(hex("FE FE 94 E0 03 FD FE FE 94 E0 1E FD")).ok());
    // Two frames in one write must be told apart and answered in order. The first answer is the
    // frequency in decimal digits, lowest pair first: 00 40 07 14 00 is 14,074,000 Hz. The second
    // is FA, the refusal of 1E.
    EXPECT_EQ(read_for(150ms), hex("FE FE E0 94 03 00 40 07 14 00 FD FE FE E0 94 FA FD"));
    const auto frames = sim->frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].bytes, hex("FE FE 94 E0 03 FD"));
    EXPECT_GE(frames[0].at, before);
    EXPECT_LE(frames[0].at, frames[1].at);
    sim->clear_frames();
    EXPECT_TRUE(sim->frames().empty());
}

TEST_F(SimFixture, EchoSilenceAndFragmentsAreSwitchable) {
    CivSimOptions options;
    options.echo = true;
    start(options);
    ASSERT_TRUE(port->write_all(hex("FE FE 94 E0 1C 00 FD")).ok());
    // With echo on, the request itself comes back first and the reply follows it; the reply's last
    // 00 says that the radio is not transmitting.
    EXPECT_EQ(read_for(150ms), hex("FE FE 94 E0 1C 00 FD FE FE E0 94 1C 00 00 FD"));
    sim->set_echo(false);
    sim->set_silent(true);
    ASSERT_TRUE(port->write_all(hex("FE FE 94 E0 03 FD")).ok());
    EXPECT_TRUE(read_for(100ms).empty());
    EXPECT_EQ(sim->frames().size(), 2u) << "silent, yet still listening";
    sim->set_silent(false);
    sim->set_fragmented(true);
    ASSERT_TRUE(port->write_all(hex("FE FE 94 E0 03 FD")).ok());
    // read_for joins whatever pieces arrive, so a fragmented reply must add up to the same bytes
    // as a whole one.
    EXPECT_EQ(read_for(200ms), hex("FE FE E0 94 03 00 40 07 14 00 FD"));
}

TEST_F(SimFixture, GarbageNeverHoldsAPreambleOrAnEnd) {
    start();
    sim->set_garbage(true);
    const auto noise = read_for(300ms);
    // Without some noise the next check would pass on an empty buffer.
    EXPECT_GE(noise.size(), 9u);
    EXPECT_EQ(std::count(noise.begin(), noise.end(), 0xFE) + std::count(noise.begin(), noise.end(), 0xFD), 0);
}

TEST_F(SimFixture, HangUpThenComeBackUnderTheSamePath) {
    start();
    const std::string path = sim->port_path();
    const std::string first_device = sim->device_path();
    sim->hang_up();
    std::array<std::uint8_t, 16> chunk{};
    EXPECT_EQ(port->read(chunk).outcome, ReadOutcome::Error) << "a hang-up, never a time-out";
    EXPECT_TRUE(sim->device_path().empty());
    // No link to the freed terminal, whose number another process's terminal may take.
    EXPECT_FALSE(std::filesystem::is_symlink(std::filesystem::symlink_status(path)));
    EXPECT_FALSE(SerialPort::open(path, SerialSettings{}).ok());
    port.reset();

    ASSERT_TRUE(sim->come_back().ok());
    EXPECT_EQ(sim->port_path(), path);
    // The path handed out is a link that stays the same, while the device behind it is looked up
    // anew after each return. A port opened earlier does not follow the link, hence the reopening
    // below.
    EXPECT_EQ(std::filesystem::read_symlink(path).string(), sim->device_path());
    auto reopened = SerialPort::open(path, SerialSettings{115200, 20ms});
    ASSERT_TRUE(reopened.ok()) << reopened.error();
    port.emplace(std::move(*reopened));
    ASSERT_TRUE(port->write_all(hex("FE FE 94 E0 03 FD")).ok());
    EXPECT_EQ(read_for(150ms), hex("FE FE E0 94 03 00 40 07 14 00 FD"));
    (void)first_device;
}

TEST_F(SimFixture, KnobTurnsGoOutAsTransceiveReports) {
    start();
    sim->turn_knob(1'000);
    // The starting 14,074,000 Hz plus 1,000 gives 14,075,000, sent as 00 50 07 14 00. The frame
    // goes to address 00 rather than E0, since nobody asked for it.
    EXPECT_EQ(read_for(100ms), hex("FE FE 00 94 00 00 50 07 14 00 FD"));
    sim->power_off();
    sim->turn_knob(1'000);
    EXPECT_TRUE(read_for(100ms).empty()) << "a radio that is off reports nothing";
}

TEST(CivSimulator, ChosenLinkPathIsUsedAndRemovedAtTheEnd) {
    // The process number keeps test runs that share the temporary folder from using the same link.
    const auto path =
        (std::filesystem::temp_directory_path() / fmt::format("civ-sim-test-{}", ::getpid())).string();
    {
        CivSimOptions options;
        options.link_path = path;
        auto sim = CivSimulator::start(options);
        ASSERT_TRUE(sim.ok()) << sim.error();
        EXPECT_EQ((*sim)->port_path(), path);
        EXPECT_TRUE(std::filesystem::is_symlink(path));
    }
    // symlink_status looks at the link itself. Following it would report a link left dangling as
    // absent, and the check would miss it.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path)));
}

} // namespace
} // namespace tavirex::civsim
