#include "comm/ptt_guard_process.h"

#include "comm/ptt_guard_rules.h"
#include "platform/ending_notice.h"
#include "platform/file_descriptor.h"
#include "platform/process_launch.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fmt/format.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace tavirex {
namespace {

// The sockets of the guards armed now (a link's and a server bridge's may be armed together, and a guard
// replaced may overlap its successor), for the crash and stop handlers: every one is told. A slot holds the
// descriptor plus one; 0 is free.
constexpr std::size_t kMaxArmedGuards = 16;
std::array<std::atomic<int>, kMaxArmedGuards> armed_sockets{};
static_assert(std::atomic<int>::is_always_lock_free);

// Async-signal-safe: one send to each armed guard.
void tell_armed(std::uint8_t message) {
    for (const auto& slot : armed_sockets)
        if (const int held = slot.load(); held > 0) (void)!::send(held - 1, &message, 1, MSG_NOSIGNAL);
}

void note_armed(int fd) {
    for (const auto& slot : armed_sockets)
        if (slot.load() == fd + 1) return;
    for (auto& slot : armed_sockets) {
        int free = 0;
        if (slot.compare_exchange_strong(free, fd + 1)) return;
    }
}

void forget_armed(int fd) {
    for (auto& slot : armed_sockets) {
        int mine = fd + 1;
        slot.compare_exchange_strong(mine, 0);
    }
}

// A crash or an abort: the process may take a while to end (a core dump is written first), so each armed
// guard is told to release the radio now; then the signal does what it would have done.
void on_crash(int signal) {
    tell_armed(kReleaseNowMessage);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// The process is about to stop (Ctrl+Z): each armed guard writes the release now and stays.
void release_before_stop() {
    tell_armed(kReleaseStayMessage);
}

void catch_crashes_once() {
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_handler = on_crash;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        for (const int signal : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL, SIGTRAP, SIGSYS})
            ::sigaction(signal, &action, nullptr);
        set_urgent_release(release_before_stop);
        return true;
    }();
    (void)installed;
}

class ProcessKeyGuard final : public KeyGuard {
  public:
    ProcessKeyGuard(FileDescriptor socket, ChildProcess child)
        : socket_(std::move(socket)), child_(std::move(child)) {}
    ~ProcessKeyGuard() override {
        forget_armed(socket_.get());
        const std::uint8_t let_go = kLetGoMessage;
        send({&let_go, 1});
        // The guard ends as soon as it reads this; the child's end is collected in the background.
    }
    void arm(std::span<const std::uint8_t> release) override {
        send(guard_arm_message(release));
        note_armed(socket_.get());
    }
    void disarm() override {
        forget_armed(socket_.get());
        send(guard_disarm_message());
    }
    void beat() override {
        const std::uint8_t beat = kBeatMessage;
        send({&beat, 1});
    }
    // The guard never writes to its socket: anything readable, or a hang-up, means its end is closed.
    bool alive() const override {
        pollfd fd{socket_.get(), POLLIN, 0};
        return ::poll(&fd, 1, 0) == 0;
    }

  private:
    // A guard already gone (killed) costs nothing: the message is dropped, and no SIGPIPE is raised.
    void send(std::span<const std::uint8_t> message) {
        while (!message.empty()) {
            const ssize_t sent = ::send(socket_.get(), message.data(), message.size(), MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR) continue;
            if (sent <= 0) return;
            message = message.subspan(static_cast<std::size_t>(sent));
        }
    }

    FileDescriptor socket_;
    ChildProcess child_;
};

} // namespace

std::string guard_executable_path() {
    std::array<char, 4096> path{};
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return std::string(kGuardExecutableName);
    std::string self(path.data(), static_cast<std::size_t>(length));
    const std::size_t slash = self.rfind('/');
    return self.substr(0, slash + 1) + std::string(kGuardExecutableName);
}

Result<std::unique_ptr<KeyGuard>> start_process_key_guard(const std::string& executable, int port_fd) {
    if (port_fd < 0) return make_error("port sans descripteur");
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return make_error(std::strerror(errno));
    FileDescriptor ours(ends[0]);
    const FileDescriptor theirs(ends[1]);
    const std::vector<std::string> arguments{executable};
    const std::array<int, 2> passed{theirs.get(), port_fd};
    static_assert(kGuardSocketFd == 3 && kGuardPortFd == 4, "passed as 3 and 4, in this order");
    Result<ChildProcess> child = start_program_passing(arguments, passed);
    if (!child) return make_error(child.error());
    catch_crashes_once();
    return std::unique_ptr<KeyGuard>(std::make_unique<ProcessKeyGuard>(std::move(ours), std::move(*child)));
}

KeyGuardStarter process_key_guard_starter() {
    return [](int port_fd) { return start_process_key_guard(guard_executable_path(), port_fd); };
}

} // namespace tavirex
