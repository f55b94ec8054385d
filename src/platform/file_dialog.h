#pragma once
// The desktop's file-open dialog (zenity --file-selection), run as a child process that the frame loop polls:
// nothing waits for the operator's choice, so frames (and the voice keyer's timing) go on meanwhile.

#include "platform/process_launch.h"
#include "platform/result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavirex {

// The dialog's answer: a chosen path, or none when it was cancelled or failed.
struct DialogAnswer {
    std::optional<std::filesystem::path> path;
};

class FileOpenDialog {
  public:
    // zenity's arguments for a dialog with one file-type filter, e.g. "Audio MP3" for "*.mp3".
    static std::vector<std::string> zenity_arguments(std::string_view title, std::string_view filter_name,
                                                     std::string_view pattern);
    // Starts a dialog program that prints the chosen path on its standard output and exits with 0.
    static Result<FileOpenDialog> start(const std::vector<std::string>& arguments);

    // Takes what the program wrote so far without waiting: none while it runs, its answer once it has ended.
    std::optional<DialogAnswer> poll();
    // Closes the dialog (its answer is lost).
    void cancel();

  private:
    explicit FileOpenDialog(ProgramWithOutput program) : program_(std::move(program)) {}
    void read_available();

    ProgramWithOutput program_;
    std::string output_;
    bool overflowed_ = false;
};

// More than this on the dialog's output is no path.
inline constexpr std::size_t kDialogOutputLimit = 64 * 1024;

} // namespace tavirex
