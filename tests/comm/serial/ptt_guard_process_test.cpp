// The guard executable itself, on a real pseudo-terminal, started by a program (a forked child here) that
// then vanishes or lets it go: it writes nothing while the program lives, writes the release it was last
// given when the program vanishes armed, writes nothing when disarmed or let go, and holds the port no longer
// than the program.
#include "comm/ptt_guard_process.h"
#include "comm/serial/link_test_support.h"
#include "platform/ending_notice.h"
#include "platform/pseudo_terminal.h"

#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavirex::test {
namespace {

using namespace std::chrono_literals;

const std::vector<std::uint8_t> kPttOff = hex("FE FE 94 E0 1C 00 00 FD");
const std::vector<std::uint8_t> kDataOff = hex("FE FE 94 E0 1A 06 00 00 FD");

std::vector<std::uint8_t> read_radio(PseudoTerminal& radio, std::chrono::milliseconds wait) {
    std::vector<std::uint8_t> got;
    std::array<std::uint8_t, 256> chunk{};
    const auto until = SteadyClock::now() + wait;
    while (SteadyClock::now() < until) {
        const PortRead read = radio.read(chunk, 10ms);
        if (read.outcome == ReadOutcome::Data)
            got.insert(got.end(), chunk.begin(), chunk.begin() + read.count);
    }
    return got;
}

// How many other processes hold `path` open.
int holders(const std::string& path) {
    int count = 0;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return -1;
    while (dirent* entry = ::readdir(proc)) {
        const std::string pid = entry->d_name;
        if (pid.empty() || !std::isdigit(static_cast<unsigned char>(pid[0])) ||
            pid == std::to_string(::getpid()))
            continue;
        DIR* fds = ::opendir(("/proc/" + pid + "/fd").c_str());
        if (fds == nullptr) continue;
        while (dirent* fd = ::readdir(fds)) {
            std::array<char, 256> target{};
            const std::string link = "/proc/" + pid + "/fd/" + fd->d_name;
            const ssize_t n = ::readlink(link.c_str(), target.data(), target.size() - 1);
            if (n > 0 && path == std::string(target.data(), static_cast<std::size_t>(n))) ++count;
        }
        ::closedir(fds);
    }
    ::closedir(proc);
    return count;
}

// A program (a forked child) that opens the port as the link does, starts its guard, runs `body` with it and
// says so, then ends as `body` returned (without any destructor, as a kill would). The test tells it when.
class ForkedProgram {
  public:
    using Body = std::function<void(std::unique_ptr<KeyGuard>& guard, int end_fd)>;
    ForkedProgram(const std::string& port_path, const Body& body) {
        if (::pipe(told_) != 0 || ::pipe(go_) != 0) return;
        pid_ = ::fork();
        if (pid_ != 0) return;
        const int port = ::open(port_path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        (void)::ioctl(port, TIOCEXCL);
        auto guard = start_process_key_guard(TAVIREX_PTT_GUARD, port);
        if (!guard) ::_exit(2);
        (void)!::write(told_[1], "k", 1);
        body(*guard, go_[0]);
        ::_exit(0);
    }
    ~ForkedProgram() {
        for (const int fd : {told_[0], told_[1], go_[0], go_[1]})
            if (fd >= 0) ::close(fd);
    }
    bool started() const { return pid_ > 0; }
    // Once the guard is started and `body` runs.
    bool running() {
        char keyed = 0;
        return ::read(told_[0], &keyed, 1) == 1;
    }
    // Tells the program to end; true once it ended as it should.
    bool end() {
        (void)!::write(go_[1], "e", 1);
        int status = 0;
        return ::waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

  private:
    int told_[2]{-1, -1}; // the program to the test
    int go_[2]{-1, -1};   // the test to the program
    pid_t pid_ = -1;
};

enum class End { Vanish, LetGo };
struct ProcessCase {
    const char* name;
    std::vector<std::vector<std::uint8_t>> arms; // an empty entry disarms
    End end;
    std::vector<std::uint8_t> expected;
};

class PttGuardProcess : public ::testing::TestWithParam<ProcessCase> {};

TEST_P(PttGuardProcess, WritesTheReleaseOnlyWhenTheProgramVanishesArmed) {
    const ProcessCase& c = GetParam();
    auto radio = PseudoTerminal::open();
    ASSERT_TRUE(radio) << radio.error();
    ForkedProgram program(radio->slave_path(), [&c](std::unique_ptr<KeyGuard>& guard, int end_fd) {
        for (const auto& release : c.arms)
            release.empty() ? guard->disarm() : guard->arm(release);
        char end = 0;
        (void)!::read(end_fd, &end, 1);
        if (c.end == End::LetGo) guard.reset();
    });
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(program.running());
    EXPECT_TRUE(read_radio(*radio, 300ms).empty()) << "the guard wrote while the program lives";
    EXPECT_GE(holders(radio->slave_path()), 2) << "the program and its guard hold the port";
    ASSERT_TRUE(program.end()) << "the guard could not be started";
    const auto ended = SteadyClock::now();
    std::vector<std::uint8_t> got;
    while (got.size() < c.expected.size() && SteadyClock::now() - ended < 1s) {
        const auto more = read_radio(*radio, 10ms);
        got.insert(got.end(), more.begin(), more.end());
    }
    const auto delay = SteadyClock::now() - ended;
    EXPECT_EQ(got, c.expected);
    if (!c.expected.empty()) {
        EXPECT_LT(delay, 100ms) << "the release came late";
    }
    bool let_go = false;
    for (int i = 0; i < 100 && !let_go; ++i) {
        let_go = holders(radio->slave_path()) == 0;
        if (!let_go) std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(let_go) << "the guard still holds the port";
    EXPECT_TRUE(read_radio(*radio, 200ms).empty()) << "something was written after the guard was done";
    if (c.end == End::Vanish) {
        // The program never closed its port: the guard took its exclusive hold back, so a new start opens it.
        const int again = ::open(radio->slave_path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        int exclusive = -1;
        EXPECT_EQ(::ioctl(again, TIOCGEXCL, &exclusive), 0);
        EXPECT_EQ(exclusive, 0) << "the port is left exclusive";
        ::close(again);
    }
}

// The guard as a watchdog of a program that lives: armed and beaten every 500 ms it never writes; armed and
// silent (the program stopped, its link thread hung) it writes the release after 2 s and stays; told the
// program is about to stop, it writes the release at once and stays.
enum class Life { Beating, Silent, Stopping };
struct WatchdogCase {
    const char* name;
    Life life;
    std::optional<std::pair<Duration, Duration>> released_within;
};
class PttGuardWatchdog : public ::testing::TestWithParam<WatchdogCase> {};

TEST_P(PttGuardWatchdog, ReleasesALivingProgramOnlyWhenItFallsSilentOrStops) {
    const WatchdogCase& c = GetParam();
    auto radio = PseudoTerminal::open();
    ASSERT_TRUE(radio) << radio.error();
    ForkedProgram program(radio->slave_path(), [&c](std::unique_ptr<KeyGuard>& guard, int end_fd) {
        guard->arm(kPttOff);
        if (c.life == Life::Stopping) release_urgently();
        for (;;) {
            pollfd end{end_fd, POLLIN, 0};
            if (::poll(&end, 1, 500) > 0) break;
            if (c.life == Life::Beating) guard->beat();
        }
        guard.reset(); // let go: the program closes the port itself
    });
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(program.running());
    const auto armed = SteadyClock::now();
    std::optional<Duration> released;
    std::vector<std::uint8_t> got;
    std::array<std::uint8_t, 256> chunk{};
    while (SteadyClock::now() - armed < 3200ms) {
        const PortRead read = radio->read(chunk, 5ms);
        if (read.outcome != ReadOutcome::Data) continue;
        if (!released) released = SteadyClock::now() - armed;
        got.insert(got.end(), chunk.begin(), chunk.begin() + read.count);
    }
    EXPECT_GE(holders(radio->slave_path()), 2) << "the guard ended while the program lives";
    ASSERT_TRUE(program.end()) << "the guard could not be started";
    if (!c.released_within) {
        EXPECT_TRUE(got.empty()) << c.name;
    } else {
        ASSERT_TRUE(released) << c.name << ": never released";
        EXPECT_EQ(got, kPttOff) << c.name << ": released once, PTT off only";
        EXPECT_GE(*released, c.released_within->first) << c.name;
        EXPECT_LE(*released, c.released_within->second) << c.name;
    }
}

// What the radio receives until `count` bytes came, or `limit` passed.
std::vector<std::uint8_t> read_radio_bytes(PseudoTerminal& radio, std::size_t count, Duration limit) {
    std::vector<std::uint8_t> got;
    const auto until = SteadyClock::now() + limit;
    while (got.size() < count && SteadyClock::now() < until) {
        const auto more = read_radio(radio, 10ms);
        got.insert(got.end(), more.begin(), more.end());
    }
    return got;
}

// Two guards armed at once in one program (a link's and a server bridge's, or a guard and its successor):
// told the program is about to stop, each writes its release at once; a guard disarmed is not told.
TEST(PttGuardProcessStop, EveryArmedGuardIsToldOfTheStop) {
    auto first = PseudoTerminal::open();
    auto second = PseudoTerminal::open();
    ASSERT_TRUE(first && second);
    int told[2];
    int go[2];
    ASSERT_EQ(::pipe(told), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::vector<std::unique_ptr<KeyGuard>> guards;
        for (const std::string& path : {first->slave_path(), second->slave_path()}) {
            const int port = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
            auto guard = start_process_key_guard(TAVIREX_PTT_GUARD, port);
            if (!guard) ::_exit(2);
            guards.push_back(std::move(*guard));
        }
        char step = 0;
        guards[0]->arm(kPttOff);
        guards[1]->arm(kPttOff);
        release_urgently();
        (void)!::write(told[1], "1", 1);
        (void)!::read(go[0], &step, 1);
        guards[0]->arm(kPttOff);
        guards[1]->disarm();
        release_urgently();
        (void)!::write(told[1], "2", 1);
        (void)!::read(go[0], &step, 1);
        guards.clear();
        ::_exit(0);
    }
    char step = 0;
    ASSERT_EQ(::read(told[0], &step, 1), 1);
    EXPECT_EQ(read_radio_bytes(*first, kPttOff.size(), 2s), kPttOff) << "the first guard was not told";
    EXPECT_EQ(read_radio_bytes(*second, kPttOff.size(), 2s), kPttOff) << "the second guard was not told";
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    ASSERT_EQ(::read(told[0], &step, 1), 1);
    EXPECT_EQ(read_radio_bytes(*first, kPttOff.size(), 2s), kPttOff)
        << "the armed guard missed the second stop";
    EXPECT_TRUE(read_radio(*second, 200ms).empty()) << "a disarmed guard wrote";
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const int fd : {told[0], told[1], go[0], go[1]})
        ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(
    Lives, PttGuardWatchdog,
    ::testing::Values(WatchdogCase{"beating", Life::Beating, std::nullopt},
                      WatchdogCase{"silent", Life::Silent, std::pair<Duration, Duration>{1950ms, 2400ms}},
                      WatchdogCase{"stopping", Life::Stopping, std::pair<Duration, Duration>{0ms, 100ms}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Ends, PttGuardProcess,
                         ::testing::Values(ProcessCase{"keyed_then_killed", {kPttOff}, End::Vanish, kPttOff},
                                           ProcessCase{"keyed_with_data_then_killed",
                                                       {kPttOff, concat({kPttOff, kDataOff})},
                                                       End::Vanish,
                                                       concat({kPttOff, kDataOff})},
                                           ProcessCase{
                                               "released_then_killed", {kPttOff, {}}, End::Vanish, {}},
                                           ProcessCase{"never_keyed_then_killed", {}, End::Vanish, {}},
                                           ProcessCase{"keyed_then_let_go", {kPttOff}, End::LetGo, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tavirex::test
