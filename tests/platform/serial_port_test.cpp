/*
 * Exercises serial ports without hardware: the slave end of a pseudo-terminal is opened as the
 * port while the test plays the device on the master end. Reads report data, a timeout or an error
 * as their outcome, and the tests tell these apart for traffic, silence and a hang-up. Other tests
 * cover the hold on an open port, refused paths and speeds, and the port listing, which runs on
 * folders of empty files. The last ones bind and raise short-lived threads.
 */
#include "platform/clock.h"
#include "platform/pseudo_terminal.h"
#include "platform/serial_port.h"
#include "platform/thread_priority.h"

#include <array>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sched.h>
#include <thread>
#include <unistd.h>

namespace tavirex {
namespace {

using namespace std::chrono_literals;

// Gathers pieces until `want` bytes have come or 2 s have passed, because one read may return only
// part of what was written. Outcomes other than Data are passed over, so a failure shows as a
// short result in the caller's comparison.
std::vector<std::uint8_t> read_master(PseudoTerminal& pty, std::size_t want) {
    std::vector<std::uint8_t> got;
    std::array<std::uint8_t, 256> chunk{};
    auto deadline = SteadyClock::now() + 2s;
    while (got.size() < want && SteadyClock::now() < deadline) {
        auto r = pty.read(chunk, 50ms);
        if (r.outcome == ReadOutcome::Data) got.insert(got.end(), chunk.begin(), chunk.begin() + r.count);
    }
    return got;
}

struct PtyFixture : ::testing::Test {
    void SetUp() override {
        auto opened = PseudoTerminal::open();
        // A fatal failure in SetUp skips the test body, so open_port and the tests can use pty
        // without checking it.
        ASSERT_TRUE(opened.ok()) << opened.error();
        pty.emplace(std::move(*opened));
    }
    Result<SerialPort> open_port(std::chrono::milliseconds timeout = 1ms) {
        return SerialPort::open(pty->slave_path(), SerialSettings{115200, timeout});
    }
    std::optional<PseudoTerminal> pty;
};

TEST_F(PtyFixture, BytesTravelBothWaysUntranslated) {
    auto port = open_port();
    ASSERT_TRUE(port.ok()) << port.error();
    // CR, LF, XON/XOFF and DEL must pass through a raw line unchanged.
    const std::vector<std::uint8_t> bytes{0xFE, 0xFE, 0x94, 0xE0, 0x0D, 0x0A, 0x11, 0x13, 0x7F, 0x03, 0xFD};
    ASSERT_TRUE(port->write_all(bytes).ok());
    ASSERT_TRUE(port->drain().ok());
    EXPECT_EQ(read_master(*pty, bytes.size()), bytes);

    ASSERT_TRUE(pty->write_all(bytes).ok());
    std::vector<std::uint8_t> got;
    std::array<std::uint8_t, 1024> chunk{};
    // Bytes may come in several pieces with timeouts between them, so a timeout just uses up one
    // of the 200 tries, while an error ends the test.
    for (int i = 0; i < 200 && got.size() < bytes.size(); ++i) {
        auto r = port->read(chunk);
        ASSERT_NE(r.outcome, ReadOutcome::Error) << r.error;
        if (r.outcome == ReadOutcome::Data) got.insert(got.end(), chunk.begin(), chunk.begin() + r.count);
    }
    EXPECT_EQ(got, bytes);
}

TEST_F(PtyFixture, SilenceIsATimeoutBoundedByTheSetting) {
    auto port = open_port(10ms);
    ASSERT_TRUE(port.ok()) << port.error();
    std::array<std::uint8_t, 16> chunk{};
    auto start = SteadyClock::now();
    auto r = port->read(chunk);
    auto took = SteadyClock::now() - start;
    EXPECT_EQ(r.outcome, ReadOutcome::Timeout);
    // The lower bound shows that the read did wait, with 1 ms of slack under the 10 ms setting;
    // the upper one leaves room for a busy machine.
    EXPECT_GE(took, 9ms);
    EXPECT_LT(took, 500ms);
}

TEST_F(PtyFixture, SilenceWithoutATimeOutReturnsAtOnce) {
    auto port = open_port(0ms);
    ASSERT_TRUE(port.ok()) << port.error();
    std::array<std::uint8_t, 16> chunk{};
    EXPECT_EQ(port->read(chunk).outcome, ReadOutcome::Timeout);
    ASSERT_TRUE(pty->write_all(std::vector<std::uint8_t>{0xFE, 0xFD}).ok());
    PortRead r;
    // With no time-out each read returns at once, so the loop does the waiting itself: 200 rounds
    // of 5 ms give the bytes about a second to cross.
    for (int i = 0; i < 200 && r.outcome != ReadOutcome::Data; ++i) {
        r = port->read(chunk);
        if (r.outcome == ReadOutcome::Timeout) std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(r.outcome, ReadOutcome::Data);
    EXPECT_EQ(r.count, 2u);
}

// A hung-up port reads no byte and no error code: the end of its stream, told apart from an error.
TEST(SerialPortHangUp, IsTheEndOfTheStreamNeverATimeoutWithTheSameTextWhateverTheTimeOut) {
    std::vector<std::string> texts;
    // Silence with a zero time-out also returns at once without a byte, so the hang-up has to be
    // told apart under both settings.
    for (const auto timeout : {1ms, 0ms}) {
        auto pty = PseudoTerminal::open();
        ASSERT_TRUE(pty.ok()) << pty.error();
        auto port = SerialPort::open(pty->slave_path(), SerialSettings{115200, timeout});
        ASSERT_TRUE(port.ok()) << port.error();
        { PseudoTerminal gone = std::move(*pty); }
        // The master is closed by now: it was moved into a local that ended with its block, which
        // hangs up the slave side.
        std::array<std::uint8_t, 16> chunk{};
        auto r = port->read(chunk);
        EXPECT_EQ(r.outcome, ReadOutcome::Error) << timeout.count();
        EXPECT_TRUE(r.end_of_stream) << timeout.count();
        EXPECT_FALSE(r.error.empty());
        texts.push_back(r.error);
    }
    EXPECT_EQ(texts[0], texts[1]);
}

TEST_F(PtyFixture, SecondOpenOfAHeldPortFails) {
    // Has to stay alive for the whole test, since its hold on the port is what the later opens run
    // into.
    auto first = open_port();
    ASSERT_TRUE(first.ok()) << first.error();
    auto second = open_port();
    EXPECT_FALSE(second.ok());
    SerialPort moved = std::move(*first); // the lock travels with the descriptor
    EXPECT_FALSE(open_port().ok());
}

TEST_F(PtyFixture, PortIsFreeAgainOnceDropped) {
    { auto first = open_port(); }
    EXPECT_TRUE(open_port().ok());
}

TEST(SerialPortOpen, FailuresCarryTheirText) {
    auto missing = SerialPort::open("/dev/does-not-exist-tavirex", SerialSettings{});
    ASSERT_FALSE(missing.ok());
    EXPECT_FALSE(missing.error().empty());

    // This path exists and can be opened but is no terminal, so the refusal cannot come from a
    // missing file.
    auto not_a_tty = SerialPort::open("/dev/null", SerialSettings{});
    ASSERT_FALSE(not_a_tty.ok());

    auto pty = PseudoTerminal::open();
    ASSERT_TRUE(pty.ok());
    auto odd_speed = SerialPort::open(pty->slave_path(), SerialSettings{12345, 1ms});
    ASSERT_FALSE(odd_speed.ok());
    // The text has to name the refused speed, as the port itself is usable here.
    EXPECT_NE(odd_speed.error().find("12345"), std::string::npos);
    for (std::uint32_t baud : {19200u, 115200u})
        EXPECT_TRUE(is_supported_baud_rate(baud));
}

// DTR and RTS are lowered on every open; a pseudo-terminal, which has no such lines, refuses that and still
// opens, while any other failure is reported.
TEST(SerialPortOpen, ModemLinesLoweredAPseudoTerminalsRefusalIgnored) {
    auto pty = PseudoTerminal::open();
    ASSERT_TRUE(pty.ok());
    auto port = SerialPort::open(pty->slave_path(), SerialSettings{});
    EXPECT_TRUE(port.ok());
    // Called directly as well, because a successful open alone does not show how the refusal was
    // treated.
    EXPECT_TRUE(lower_modem_control_lines(pty->master_fd()).ok());
    // -1 is never an open descriptor, so this call fails for a reason other than missing modem
    // lines and must say so.
    const auto closed = lower_modem_control_lines(-1);
    ASSERT_FALSE(closed.ok());
    EXPECT_TRUE(closed.error().starts_with("Impossible de baisser DTR et RTS : ")) << closed.error();
}

TEST(SerialPortList, ByIdFirstThenUsbThenAcmInNumericOrder) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path root = fs::temp_directory_path() / fmt::format("tavirex-ports-{}", ::getpid());
    fs::create_directories(root / "by-id");
    fs::create_directories(root / "dev");
    for (auto name : {"usb-Icom_IC-7300_B", "usb-Icom_IC-7300_A"})
        std::ofstream(root / "by-id" / name);
    // ttyS0 and null must be left out of the list. ttyUSB10 beside ttyUSB2 tells numeric order
    // from text order, which would put "10" before "2".
    for (auto name : {"ttyUSB10", "ttyACM0", "ttyUSB2", "ttyS0", "null"})
        std::ofstream(root / "dev" / name);
    auto ports = list_serial_ports_in((root / "by-id").string(), (root / "dev").string());
    std::vector<std::string> expected{
        (root / "by-id/usb-Icom_IC-7300_A").string(), (root / "by-id/usb-Icom_IC-7300_B").string(),
        (root / "dev/ttyUSB2").string(), (root / "dev/ttyUSB10").string(), (root / "dev/ttyACM0").string()};
    EXPECT_EQ(ports, expected);
    EXPECT_TRUE(list_serial_ports_in((root / "absent").string(), (root / "absent").string()).empty());
    fs::remove_all(root);
}

TEST(ThreadPriority, BindingToAnAbsentProcessorFailsWithText) {
    std::string error;
    // The binding acts on the calling thread, so a thread of its own takes it and the test
    // runner's stays as it was. CPU_SETSIZE is how many processors a cpu_set_t can describe, so 5
    // beyond it is out of range on any machine. The error is read after the join, which makes the
    // plain string enough.
    std::thread([&] {
        auto bound = bind_current_thread_to_processor(CPU_SETSIZE + 5);
        if (!bound) error = bound.error();
    }).join();
    EXPECT_FALSE(error.empty());
}

TEST(ThreadPriority, BindingAndRaisingReportAnOutcome) {
    std::thread([&] {
        // The processor the thread is running on is one it may use, so this binding is expected to
        // succeed.
        auto bound = bind_current_thread_to_processor(static_cast<unsigned>(sched_getcpu()));
        EXPECT_TRUE(bound.ok()) << bound.error();
        auto raised = raise_current_thread_priority();
        // Whether a thread may raise its priority depends on the account's rights, so both
        // outcomes pass as long as a refusal carries a text.
        if (!raised) {
            EXPECT_FALSE(raised.error().empty());
        }
    }).join();
    EXPECT_GE(usable_processor_count(), 1u);
}

} // namespace
} // namespace tavirex
