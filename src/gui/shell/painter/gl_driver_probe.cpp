/*
 * Launches a helper program and turns its printed output into an optional renderer string. start()
 * keeps the running child, and renderer() takes it over, reads its pipe, waits for its exit and
 * passes the text to probe_answer. One deadline covers both the reading and the wait for exit.
 * Failures along the way all come out as an empty optional.
 */
#include "gui/shell/painter/gl_driver_probe.h"

#include <array>
#include <cerrno>
#include <filesystem>
#include <poll.h>
#include <unistd.h>

namespace tavirex::shell {

namespace {

constexpr std::size_t kMaxAnswer = 4096; // a renderer string is a few dozen characters

std::optional<std::string> probe_path() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return (self.parent_path() / "tavirex-gl-probe").string();
}

} // namespace

GlDriverProbe GlDriverProbe::start() {
    GlDriverProbe probe;
    const std::optional<std::string> path = probe_path();
    if (!path) return probe;
    const std::array<std::string, 1> arguments = {*path};
    if (Result<ProgramWithOutput> started = start_program_with_output(arguments))
        probe.running_.emplace(std::move(started.value()));
    return probe;
}

std::optional<std::string> GlDriverProbe::renderer(std::chrono::milliseconds limit) {
    if (!running_) return std::nullopt;
    ProgramWithOutput running = std::move(*running_);
    // Emptying the member is what makes a second call return nothing.
    running_.reset();
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string output;
    std::array<char, 512> buffer{};
    bool ended = false;
    while (!ended && output.size() < kMaxAnswer) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // A negative timeout would make poll wait without limit, so a spent deadline has to stop
        // the loop here.
        if (left.count() <= 0) break;
        pollfd wait{running.output.get(), POLLIN, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(left.count()));
        // A signal only restarts the loop; the time left is computed again, so interruptions don't
        // extend the limit.
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        const ssize_t got = ::read(running.output.get(), buffer.data(), buffer.size());
        if (got > 0)
            output.append(buffer.data(), static_cast<std::size_t>(got));
        else if (got == 0 || (errno != EAGAIN && errno != EINTR))
            ended = true;
    }
    // With a limit of 500 ms and output that ended after 480, the child has 20 ms left to exit; a
    // passed deadline is clamped to zero.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const ProgramStatus status = running.child.wait_for(std::max(left, std::chrono::milliseconds(0)));
    if (status.state == ProgramState::Running) {
        running.child.kill();
        return std::nullopt;
    }
    // Text already read is dropped unless the child exited with status 0.
    if (status.state != ProgramState::Exited || status.code != 0) return std::nullopt;
    return probe_answer(output);
}

std::optional<std::string> probe_answer(std::string_view output) {
    // Without a line break, find gives npos and substr keeps the whole text.
    const std::string_view line = output.substr(0, output.find('\n'));
    if (line.empty()) return std::nullopt;
    return std::string(line);
}

} // namespace tavirex::shell
