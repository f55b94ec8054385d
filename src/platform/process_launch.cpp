/*
 * Starts other programs through posix_spawn, waits for them within a time limit and collects their
 * end. A start checks the arguments with argument_vector, describes the child with SpawnSettings,
 * spawns, and wraps the pid and its pidfd in a ChildProcess. Both wait_for and kill go through
 * collect, which records the end in status_; from then on the pid must not be used, as the kernel
 * may give it to another process. A ChildProcess dropped while its program runs leaves the pid to
 * a background thread. On a timeout run_program kills the program, while open_url counts it as
 * success.
 */
#include "platform/process_launch.h"

#include "platform/thread.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <span>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace tavirex {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Without a pidfd the wait looks this often.
constexpr milliseconds kPollStep{5};

std::string system_error_text(int code) {
    return std::error_code(code, std::generic_category()).message();
}

// Whole seconds are shown as seconds, anything else as milliseconds: 10000 gives "10 s", 1500
// gives "1500 ms".
std::string limit_text(milliseconds limit) {
    if (limit.count() % 1000 == 0) return fmt::format("{} s", limit.count() / 1000);
    return fmt::format("{} ms", limit.count());
}

// Sleeps until the program may have ended or `timeout` has passed.
void wait_readable(int pidfd, milliseconds timeout) {
    // With no descriptor to watch, one short sleep is enough: wait_for looks again after each
    // return. A limit shorter than the step shortens the sleep.
    if (pidfd < 0) {
        std::this_thread::sleep_for(std::min(timeout, kPollStep));
        return;
    }
    // The cap keeps the count within poll's int. Waking after 60 s with the program still running
    // does no harm, since wait_for recomputes what is left and calls again.
    pollfd fd{pidfd, POLLIN, 0};
    ::poll(&fd, 1, static_cast<int>(std::min<milliseconds::rep>(timeout.count(), 60'000)));
}

// A descriptor that turns readable when the program ends, or -1 on kernels without one (older than 5.3).
// Called directly: the C library's header for it lacks C++ linkage in some versions.
int open_pidfd(pid_t pid) {
    // A failure needs no handling here: -1 sends wait_readable to its sleeping branch.
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

void collect_in_background(pid_t pid) {
    // The pid is captured by value because the ChildProcess it came from is being released and
    // will be gone before the thread finishes.
    const Status started = start_detached_thread("reap child", [pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    });
    if (!started) ::waitpid(pid, nullptr, WNOHANG); // no thread to spare: collect it if it is already over
}

// The spawn settings: /dev/null as standard input, nothing open beyond the standard streams (and the
// descriptors passed on as 3, 4, ...), every signal unblocked and at its default (an ignored SIGPIPE, say,
// would otherwise be inherited through exec).
class SpawnSettings {
  public:
    explicit SpawnSettings(int output_fd = -1, std::span<const int> passed = {}, bool own_group = false) {
        posix_spawn_file_actions_init(&actions_);
        // The child carries out these actions in the order they are added, so the order below
        // matters.
        posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        if (output_fd >= 0) posix_spawn_file_actions_adddup2(&actions_, output_fd, STDOUT_FILENO);
        // The caller's descriptors all lie above the targets (see start_program_passing): no dup2 here
        // overwrites a descriptor a later one still reads.
        int target = STDERR_FILENO + 1;
        for (const int fd : passed)
            posix_spawn_file_actions_adddup2(&actions_, fd, target++);
        // Must come after the dup2s, because it closes the descriptors they read from. With two
        // passed descriptors they land on 3 and 4 and everything from 5 up is closed; with none,
        // everything from 3 up.
        posix_spawn_file_actions_addclosefrom_np(&actions_, target);
        posix_spawnattr_init(&attributes_);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes_, &none);
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setsigdefault(&attributes_, &all);
        // The mask, the default signals and the group set on the attributes take effect only when
        // their flag is set too.
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        if (own_group) {
            flags |= POSIX_SPAWN_SETPGROUP;
            // Group 0 stands for the child's own pid, which makes it the leader of a new group.
            posix_spawnattr_setpgroup(&attributes_, 0);
        }
        posix_spawnattr_setflags(&attributes_, flags);
    }
    ~SpawnSettings() {
        posix_spawnattr_destroy(&attributes_);
        posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }

  private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

// The argument vector posix_spawn takes; an error when an argument holds a NUL.
Result<std::vector<char*>> argument_vector(std::span<const std::string> arguments) {
    // Past this check arguments.front() exists and is not empty, which the callers rely on when
    // they name the program in their messages.
    if (arguments.empty() || arguments.front().empty()) return make_error("Aucun programme à lancer");
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        if (argument.find('\0') != std::string::npos)
            return make_error(fmt::format("Impossible de lancer {} : argument contenant un caractère nul",
                                          arguments.front().c_str()));
        // These pointers borrow from `arguments`, so its strings must stay alive and unchanged
        // until the spawn has returned.
        argv.push_back(const_cast<char*>(argument.c_str())); // posix_spawn does not write them
    }
    // The list ends with a null pointer instead of carrying a length; the extra slot reserved
    // above is for it.
    argv.push_back(nullptr);
    return argv;
}

} // namespace

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), pidfd_(std::exchange(other.pidfd_, -1)), status_(other.status_) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        // The program held until now is let go first; if it still runs, a background thread takes
        // over its collection, and only then are the new pid and pidfd taken.
        release();
        pid_ = std::exchange(other.pid_, -1);
        pidfd_ = std::exchange(other.pidfd_, -1);
        status_ = other.status_;
    }
    return *this;
}

ChildProcess::~ChildProcess() {
    release();
}

void ChildProcess::release() {
    if (pidfd_ >= 0) ::close(std::exchange(pidfd_, -1));
    // Once the state is no longer Running there is nothing left to collect, and waiting on the old
    // number could hit an unrelated child that has since received it.
    if (pid_ > 0 && status_.state == ProgramState::Running) collect_in_background(pid_);
    pid_ = -1;
}

// One waitpid; true once the end is known.
bool ChildProcess::collect(int options) {
    // The end is collected only once. Without this early return a second waitpid would fail and
    // replace a known exit status with Lost.
    if (status_.state != ProgramState::Running) return true;
    int raw = 0;
    // With WNOHANG a program that still runs gives 0 and falls through to false; with 0 as options
    // the call blocks until there is something to report. An exit with status 3 is stored as
    // Exited with code 3, a SIGKILL as Signalled with code 9.
    const pid_t got = ::waitpid(pid_, &raw, options);
    if (got == pid_) {
        if (WIFEXITED(raw))
            status_ = {ProgramState::Exited, WEXITSTATUS(raw)};
        else if (WIFSIGNALED(raw))
            status_ = {ProgramState::Signalled, WTERMSIG(raw)};
        else
            return false; // stopped or continued: still there
        return true;
    }
    // An interrupted call says nothing about the program, so it returns false and the caller's
    // loop tries again. Other errors mean the pid cannot be waited for any more.
    if (got < 0 && errno != EINTR) {
        status_ = {ProgramState::Lost, 0};
        return true;
    }
    return false;
}

ProgramStatus ChildProcess::wait_for(milliseconds limit) {
    if (pid_ <= 0) return status_;
    const auto deadline = steady_clock::now() + limit;
    while (!collect(WNOHANG)) {
        // Rounded up so that a remaining 0.3 ms waits 1 ms: rounding down would give 0 and end the
        // wait before the deadline. A limit of 0 leaves the loop after the single look above.
        const auto left = std::chrono::ceil<milliseconds>(deadline - steady_clock::now());
        if (left.count() <= 0) break;
        wait_readable(pidfd_, left);
    }
    return status_;
}

ProgramStatus ChildProcess::kill() {
    // A pid that has not been collected yet still belongs to this child, so the signal below
    // cannot reach another process.
    if (pid_ <= 0 || status_.state != ProgramState::Running) return status_;
    ::kill(pid_, SIGKILL);
    // Blocks until the end is collected, repeating after an interruption. A program that ended
    // just before the signal keeps its own exit status.
    while (!collect(0)) {
    }
    return status_;
}

Result<ChildProcess> start_program(std::span<const std::string> arguments) {
    return start_program_writing_to(arguments, -1);
}

Result<ChildProcess> start_program_writing_to(std::span<const std::string> arguments, int output_fd) {
    Result<std::vector<char*>> argv = argument_vector(arguments);
    if (!argv) return make_error(argv.error());
    const SpawnSettings settings(output_fd);
    pid_t pid = -1;
    // posix_spawnp returns the error number itself instead of setting errno, so the message is
    // built from rc.
    const int rc =
        ::posix_spawnp(&pid, argv->front(), settings.actions(), settings.attributes(), argv->data(), environ);
    if (rc != 0)
        return make_error(
            fmt::format("Impossible de lancer {} : {}", arguments.front(), system_error_text(rc)));
    return ChildProcess(pid, open_pidfd(pid));
}

Result<ChildProcess> start_program_passing(std::span<const std::string> arguments,
                                           std::span<const int> passed) {
    Result<std::vector<char*>> argv = argument_vector(arguments);
    if (!argv) return make_error(argv.error());
    // Copies above every target, so the child's dup2s never overwrite one another's source.
    const int lowest = STDERR_FILENO + 1 + static_cast<int>(passed.size());
    std::vector<FileDescriptor> copies;
    std::vector<int> sources;
    for (const int fd : passed) {
        // Close-on-exec keeps the copies out of programs that other threads may start meanwhile;
        // the dup2 in the child yields a descriptor without that flag.
        const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, lowest);
        if (copy < 0)
            return make_error(
                fmt::format("Impossible de lancer {} : {}", arguments.front(), system_error_text(errno)));
        copies.emplace_back(copy);
        sources.push_back(copy);
    }
    const SpawnSettings settings(-1, sources, true);
    pid_t pid = -1;
    const int rc =
        ::posix_spawn(&pid, argv->front(), settings.actions(), settings.attributes(), argv->data(), environ);
    if (rc != 0)
        return make_error(
            fmt::format("Impossible de lancer {} : {}", arguments.front(), system_error_text(rc)));
    return ChildProcess(pid, open_pidfd(pid));
}

Result<ProgramWithOutput> start_program_with_output(std::span<const std::string> arguments) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return make_error(fmt::format("Impossible de lancer {} : {}",
                                      arguments.empty() ? "" : arguments.front(), system_error_text(errno)));
    FileDescriptor read_end(fds[0]);
    const FileDescriptor write_end(fds[1]);
    ::fcntl(read_end.get(), F_SETFL, ::fcntl(read_end.get(), F_GETFL) | O_NONBLOCK);
    // Only the read end was made non-blocking. The two ends of a pipe keep separate status flags,
    // so the program still writes to an ordinary blocking standard output. The write end stays
    // local to this function, as a copy held open here would keep the reader from seeing the end
    // of the output.
    Result<ChildProcess> child = start_program_writing_to(arguments, write_end.get());
    if (!child) return make_error(child.error());
    return ProgramWithOutput{std::move(*child), std::move(read_end)};
}

Result<int> run_program(std::span<const std::string> arguments, milliseconds limit) {
    Result<ChildProcess> child = start_program(arguments);
    if (!child) return make_error(child.error());
    ProgramStatus status = child->wait_for(limit);
    const std::string& name = arguments.front();
    if (status.state == ProgramState::Running) {
        // kill also collects the program, so nothing is left for a background thread when `child`
        // goes out of scope.
        child->kill();
        return make_error(fmt::format("{} ne s'est pas terminé en {} : arrêté", name, limit_text(limit)));
    }
    switch (status.state) {
    case ProgramState::Exited:
        // A non-zero exit status is still a result, not an error; the caller has to judge it.
        return status.code;
    case ProgramState::Signalled:
        return make_error(fmt::format("{} arrêté par le signal {}", name, status.code));
    default:
        return make_error(fmt::format("Fin de {} inconnue", name));
    }
}

Status open_url(std::string_view url, milliseconds limit) {
    if (url.empty()) return make_error("Aucune adresse à ouvrir");
    if (url.front() == '-')
        return make_error(fmt::format("Adresse refusée (elle commence par « - ») : {}", url));
    // The address is an argument of its own, so characters such as '&' or ';' have no special
    // meaning in this launch.
    const std::string arguments[] = {"xdg-open", std::string(url)};
    Result<ChildProcess> child = start_program(arguments);
    if (!child) return make_error(fmt::format("Impossible d'ouvrir {} : {}", url, child.error()));
    const ProgramStatus status = child->wait_for(limit);
    switch (status.state) {
    case ProgramState::Running: // the browser runs in xdg-open's foreground; it is collected when it ends
        return {};
    case ProgramState::Exited:
        if (status.code == 0) return {};
        return make_error(
            fmt::format("Impossible d'ouvrir {} : xdg-open a échoué (code {})", url, status.code));
    case ProgramState::Signalled:
        return make_error(
            fmt::format("Impossible d'ouvrir {} : xdg-open arrêté par le signal {}", url, status.code));
    case ProgramState::Lost:
        break;
    }
    return make_error(fmt::format("Impossible d'ouvrir {} : fin de xdg-open inconnue", url));
}

} // namespace tavirex
