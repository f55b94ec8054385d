/*
 * Runs a file chooser as a child program and collects the path it prints through a pipe. After the
 * start, the caller polls repeatedly: nullopt means the program is still running, and a default
 * DialogAnswer stands for a failed, cancelled or unusable choice. Dropping the pipe marks the
 * dialog as finished, so later polls give the default answer at once.
 */
#include "platform/file_dialog.h"

#include <cerrno>
#include <unistd.h>

namespace tavirex {

std::vector<std::string> FileOpenDialog::zenity_arguments(std::string_view title,
                                                          std::string_view filter_name,
                                                          std::string_view pattern) {
    return {"zenity", "--file-selection", "--title=" + std::string(title),
            "--file-filter=" + std::string(filter_name) + " | " + std::string(pattern)};
}

Result<FileOpenDialog> FileOpenDialog::start(const std::vector<std::string>& arguments) {
    auto program = start_program_with_output(arguments);
    if (!program) return make_error(program.error());
    return FileOpenDialog(std::move(*program));
}

// Reads what the pipe holds now.
void FileOpenDialog::read_available() {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(program_.output.get(), buffer, sizeof buffer);
        if (n > 0) {
            // A chunk that would pass the limit is dropped, but reading goes on so the child does
            // not block on a full pipe; the flag later rejects the whole answer.
            if (output_.size() + static_cast<std::size_t>(n) > kDialogOutputLimit)
                overflowed_ = true;
            else
                output_.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return; // the end, nothing more for now, or an error: the program's exit decides
    }
}

std::optional<DialogAnswer> FileOpenDialog::poll() {
    if (!program_.output.valid()) return DialogAnswer{};
    read_available();
    const ProgramStatus status = program_.child.wait_for(std::chrono::milliseconds(0));
    if (status.state == ProgramState::Running) return std::nullopt;
    // The program may have written its path between the first read and its exit, so the pipe is
    // read again once the exit is known.
    read_available();
    program_.output = FileDescriptor();
    if (status.state != ProgramState::Exited || status.code != 0 || overflowed_) return DialogAnswer{};
    std::string path = output_;
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r'))
        path.pop_back();
    // Only line ends at the tail were stripped: "/a\n" gives "/a", while "/a\n/b\n" still holds a
    // newline and is rejected.
    if (path.empty() || path.find('\n') != std::string::npos) return DialogAnswer{};
    return DialogAnswer{std::filesystem::path(path)};
}

void FileOpenDialog::cancel() {
    program_.child.kill();
    program_.output = FileDescriptor();
}

} // namespace tavirex
