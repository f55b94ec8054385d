/*
 * Checks the text file that a FrameRecorder writes from the frames a running CivSimulator has
 * received. A frame goes through the serial port into the simulator's record, and from there the
 * recorder appends it to the file as a line. Neither step is taken to be immediate, so the tests
 * wait for the record or the file to reach a size. They read the file for comparison after the
 * recorder's scope has ended.
 */
#include "civ-sim/frame_recorder.h"
#include "comm/civ_test_support.h"
#include "platform/serial_port.h"
#include "support/temp_working_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <stdlib.h>
#include <thread>

namespace tavirex::civsim {
namespace {

using namespace std::chrono_literals;
using test::hex;

struct RecorderFixture : ::testing::Test {
    void SetUp() override {
        auto started = CivSimulator::start({});
        ASSERT_TRUE(started.ok()) << started.error();
        sim = std::move(*started);
        auto opened = SerialPort::open(sim->port_path(), SerialSettings{115200, 20ms});
        ASSERT_TRUE(opened.ok()) << opened.error();
        port.emplace(std::move(*opened));
    }

    // The size is that of the simulator's whole record since it was last cleared, not the number
    // of frames sent by this call. Reaching it says nothing yet about the file.
    void send_and_wait(std::string_view frames, std::size_t record_size) {
        ASSERT_TRUE(port->write_all(hex(frames)).ok());
        ASSERT_TRUE(sim->wait_for([&](const auto& record) { return record.size() >= record_size; }, 2s));
    }
    // The bytes of each line, the time stamp checked and dropped.
    std::vector<std::string> recorded_lines() const {
        std::vector<std::string> lines;
        std::ifstream in(path());
        // Seconds with six decimals, then upper-case byte pairs up to the closing FD, then the
        // mark of a refusal if there was one.
        const std::regex line_format(R"(^(\d+\.\d{6}) ((?:[0-9A-F]{2} )*FD(?: -> FA)?)$)");
        for (std::string line; std::getline(in, line);) {
            std::smatch parts;
            EXPECT_TRUE(std::regex_match(line, parts, line_format)) << line;
            // A match has three parts, the whole and two groups. A line that does not fit is kept
            // whole, so it also shows up in the caller's comparison.
            lines.push_back(parts.size() == 3 ? parts[2].str() : line);
        }
        return lines;
    }
    // Waits until the file holds `count` lines.
    bool file_holds(std::size_t count) const {
        for (const Instant end = SteadyClock::now() + 2s; SteadyClock::now() < end;) {
            // Opened anew on each pass, so every count starts from the top of the file as it is
            // then.
            std::ifstream in(path());
            std::size_t lines = 0;
            for (std::string line; std::getline(in, line);)
                ++lines;
            if (lines >= count) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }
    std::string path() const { return (folder / "frames.txt").string(); }

    test_support::TempFolder temp{"civ-sim-record-"};
    // Refers into temp, which therefore has to be declared first.
    const std::filesystem::path& folder = temp.path();
    std::unique_ptr<CivSimulator> sim;
    std::optional<SerialPort> port;
};

TEST_F(RecorderFixture, AppendsEachFrameOnceInOrderAndFlushesOnStop) {
    {
        std::ofstream(path()) << "0.000000 FE FE 94 E0 19 00 FD\n"; // a previous run's record is kept
        // The recorder works on the fixture's simulator, so it lives in an inner block and is gone
        // before the simulator is.
        auto recorder = FrameRecorder::start(*sim, path());
        ASSERT_TRUE(recorder.ok()) << recorder.error();
        send_and_wait("FE FE 94 E0 03 FD FE FE 94 E0 07 00 FD", 2);
        // The earlier run's line and the two new ones. Waiting here ensures that both frames are
        // written before the record is emptied.
        ASSERT_TRUE(file_holds(3));
        // A record emptied under the recorder (as when it drops its oldest half) neither repeats nor
        // loses frames.
        sim->clear_frames();
        send_and_wait("FE FE 94 E0 1C 00 01 FD", 1);
        send_and_wait("FE FE 94 E0 1C 00 00 FD", 2);
    } // stopped at once: what arrived last is written all the same
    EXPECT_EQ(recorded_lines(),
              (std::vector<std::string>{"FE FE 94 E0 19 00 FD", "FE FE 94 E0 03 FD", "FE FE 94 E0 07 00 FD",
                                        "FE FE 94 E0 1C 00 01 FD", "FE FE 94 E0 1C 00 00 FD"}));
}

TEST_F(RecorderFixture, MarksTheFramesTheRadioRefused) {
    {
        auto recorder = FrameRecorder::start(*sim, path());
        ASSERT_TRUE(recorder.ok()) << recorder.error();
        // An IC-7300 has no 1E command, and its span read takes the scope byte.
        send_and_wait("FE FE 94 E0 1E FD FE FE 94 E0 27 15 FD FE FE 94 E0 27 15 00 FD FE FE 98 E0 1E FD", 4);
    }
    // An unmarked line means only that no refusal was sent: the third frame was accepted, the
    // fourth was meant for another radio.
    EXPECT_EQ(recorded_lines(),
              (std::vector<std::string>{"FE FE 94 E0 1E FD -> FA", "FE FE 94 E0 27 15 FD -> FA",
                                        "FE FE 94 E0 27 15 00 FD", "FE FE 98 E0 1E FD"}))
        << "another radio's frame is not answered at all";
}

TEST_F(RecorderFixture, AnUnwritablePathIsAnError) {
    // The folder in between does not exist, and start() has to report that, naming the path,
    // rather than create it.
    auto recorder = FrameRecorder::start(*sim, (folder / "missing" / "frames.txt").string());
    ASSERT_FALSE(recorder.ok());
    EXPECT_NE(recorder.error().find("missing"), std::string::npos) << recorder.error();
}

} // namespace
} // namespace tavirex::civsim
