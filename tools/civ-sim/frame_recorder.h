#pragma once
// Appends every frame the emulated radio receives to a text file, one line per frame: the seconds since
// the recorder started, then the bytes in hexadecimal ("0.012345 FE FE 94 E0 07 00 FD"), followed by
// " -> FA" when the radio refused it ("0.012345 FE FE A2 E0 1C 01 FD -> FA"). A test driving the program
// against civ-sim reads the file to see what the program sent, in order, and what the model lacked.

#include "civ-sim/civ_simulator.h"
#include "platform/result.h"
#include "platform/thread.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace tavirex::civsim {

class FrameRecorder {
  public:
    // Opens `path` for appending and starts copying frames from `sim`, which must outlive the recorder.
    static Result<std::unique_ptr<FrameRecorder>> start(const CivSimulator& sim, const std::string& path);
    // Writes what is still pending, then closes the file.
    ~FrameRecorder();
    FrameRecorder(const FrameRecorder&) = delete;
    FrameRecorder& operator=(const FrameRecorder&) = delete;

  private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    FrameRecorder(const CivSimulator& sim, std::FILE* file);
    void run();
    std::vector<RecordedFrame> take_new(std::chrono::milliseconds wait);
    void write(const std::vector<RecordedFrame>& frames);

    const CivSimulator& sim_;
    std::unique_ptr<std::FILE, FileCloser> file_;
    Instant started_;
    std::atomic<bool> stop_{false};
    // The simulator's record as far as it was written: its length then and the newest instant written.
    std::size_t seen_ = 0;
    Instant last_written_{};
    JoinHandle thread_;
};

} // namespace tavirex::civsim
