#include "civ-sim/frame_recorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fmt/format.h>

namespace tavirex::civsim {
namespace {

using namespace std::chrono_literals;

// How long the writer sleeps at most when nothing arrives; it is woken by every received frame.
constexpr auto kIdleWait = 100ms;

} // namespace

Result<std::unique_ptr<FrameRecorder>> FrameRecorder::start(const CivSimulator& sim,
                                                            const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file)
        return make_error(fmt::format("enregistrement impossible dans {} : {}", path, std::strerror(errno)));
    std::unique_ptr<FrameRecorder> recorder(new FrameRecorder(sim, file));
    auto thread = start_thread("civ-sim-record", [raw = recorder.get()] { raw->run(); });
    if (!thread) return Error{thread.error()};
    recorder->thread_ = std::move(*thread);
    return recorder;
}

FrameRecorder::FrameRecorder(const CivSimulator& sim, std::FILE* file)
    : sim_(sim), file_(file), started_(SteadyClock::now()) {}

FrameRecorder::~FrameRecorder() {
    stop_ = true;
    thread_.join();
}

void FrameRecorder::run() {
    while (!stop_)
        write(take_new(kIdleWait));
    write(take_new(0ms));
}

std::vector<RecordedFrame> FrameRecorder::take_new(std::chrono::milliseconds wait) {
    std::vector<RecordedFrame> fresh;
    // The predicate runs under the simulator's lock, so the copy sees a consistent record.
    (void)sim_.wait_for(
        [&](const std::vector<RecordedFrame>& record) {
            std::size_t from = seen_;
            // The record drops its oldest half when full (or was cleared): find the first frame not yet
            // written by its instant instead.
            if (from > record.size() || (from > 0 && record[from - 1].at != last_written_))
                from = static_cast<std::size_t>(
                    std::upper_bound(record.begin(), record.end(), last_written_,
                                     [](Instant at, const RecordedFrame& frame) { return at < frame.at; }) -
                    record.begin());
            fresh.assign(record.begin() + static_cast<std::ptrdiff_t>(from), record.end());
            seen_ = record.size();
            if (!record.empty()) last_written_ = record.back().at;
            return !fresh.empty() || stop_;
        },
        wait);
    return fresh;
}

void FrameRecorder::write(const std::vector<RecordedFrame>& frames) {
    if (frames.empty()) return;
    std::string lines;
    for (const auto& frame : frames) {
        const double seconds = std::chrono::duration<double>(frame.at - started_).count();
        lines += fmt::format("{:.6f}", seconds);
        for (const std::uint8_t byte : frame.bytes)
            lines += fmt::format(" {:02X}", byte);
        if (frame.refused) lines += " -> FA";
        lines += '\n';
    }
    std::fputs(lines.c_str(), file_.get());
    std::fflush(file_.get());
}

} // namespace tavirex::civsim
