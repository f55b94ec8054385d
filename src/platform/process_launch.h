#pragma once
// Other programs started with an argument vector, never through a shell: each argument reaches the program
// exactly as given, whatever spaces, quotes or ';' it holds. Waits are bounded, and no child is left a
// zombie.

#include "platform/file_descriptor.h"
#include "platform/result.h"

#include <chrono>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace tavirex {

enum class ProgramState {
    Running,   // not ended within the wait
    Exited,    // `code` is its exit status
    Signalled, // a signal ended it; `code` is the signal's number
    Lost,      // its end can no longer be known (someone else collected it)
};

struct ProgramStatus {
    ProgramState state = ProgramState::Running;
    int code = 0;
};

// A started program. Dropped while it still runs, it goes on running and a thread of its own collects its
// end.
class ChildProcess {
  public:
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    pid_t pid() const { return pid_; }
    // Waits at most `limit` for the program to end (0: only looks). Once it has ended, says so at once.
    ProgramStatus wait_for(std::chrono::milliseconds limit);
    // Ends the program at once (SIGKILL) and collects it.
    ProgramStatus kill();

  private:
    friend Result<ChildProcess> start_program_writing_to(std::span<const std::string> arguments,
                                                         int output_fd);
    friend Result<ChildProcess> start_program_passing(std::span<const std::string> arguments,
                                                      std::span<const int> passed);
    ChildProcess(pid_t pid, int pidfd) : pid_(pid), pidfd_(pidfd) {}
    bool collect(int options);
    void release();

    pid_t pid_ = -1;
    int pidfd_ = -1; // readable once the program has ended (-1: the kernel offers none; the wait polls)
    ProgramStatus status_;
};

// Starts arguments[0] (looked up on PATH when it has no '/') with the whole vector as its arguments and this
// process's environment. Standard input is /dev/null; standard output and error are shared; no other file
// descriptor and no blocked or ignored signal is passed on. Fails when the vector is empty, an argument
// holds a NUL, or the program cannot be started (not found, not executable).
Result<ChildProcess> start_program(std::span<const std::string> arguments);

// As start_program, with the program's standard output on `output_fd` (-1: shared).
Result<ChildProcess> start_program_writing_to(std::span<const std::string> arguments, int output_fd);

// As start_program, with the `passed` descriptors given to the program as 3, 4, ... in order, and the program
// in a process group of its own (a terminal's Ctrl+C or hang-up reaches the program's group, not it).
Result<ChildProcess> start_program_passing(std::span<const std::string> arguments,
                                           std::span<const int> passed);

// A started program and the non-blocking read end of a pipe that carries its standard output.
struct ProgramWithOutput {
    ChildProcess child;
    FileDescriptor output;
};
Result<ProgramWithOutput> start_program_with_output(std::span<const std::string> arguments);

// Runs a program to its end: its exit status. A program still running after `limit` is killed; that, a
// signal or a failed start is an error.
Result<int> run_program(std::span<const std::string> arguments, std::chrono::milliseconds limit);

inline constexpr std::chrono::milliseconds kUrlOpenLimit = std::chrono::seconds(10);

// Opens `url` with the desktop's handler (xdg-open), waiting at most `limit` for its answer. A handler that
// cannot be started or exits with a failure is an error; one still running after `limit` runs the browser
// in its foreground, so the page is open. An address starting with '-' is refused (it would be read as an
// option).
Status open_url(std::string_view url, std::chrono::milliseconds limit = kUrlOpenLimit);

} // namespace tavirex
