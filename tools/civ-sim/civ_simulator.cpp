/*
 * Serves an emulated radio over a pseudo-terminal from a thread of its own. Once that thread runs,
 * the terminal and the unfinished input belong to it, while the radio, the record and the outgoing
 * queue are shared with callers under `mutex_`. A pass of `run()` handles a pending request, reads
 * bytes, has `receive()` cut them into frames and answer them, then sends the radio's own frames
 * and the queued reports. Hanging up and coming back go through a single request slot, and the
 * caller waits until the thread has emptied it. Frames are gathered under the lock but written
 * after its release, so a slow reader does not hold up callers.
 */
#include "civ-sim/civ_simulator.h"

#include "comm/civ_stream.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fmt/format.h>
#include <stdlib.h>
#include <thread>
#include <unistd.h>

namespace tavirex::civsim {
namespace {

using namespace std::chrono_literals;

// Also sets the pace of `run()`: requests, knob steps and queued frames wait about this long when
// no input arrives.
constexpr auto kReadWait = 2ms;
constexpr auto kWriteWait = 20ms; // a reader that takes nothing for this long loses the rest, like a USB port
constexpr auto kGarbageInterval = 50ms;
// The record keeps the newest frames only, so a simulator left running for hours stays small.
constexpr std::size_t kRecordLimit = 200'000;

// Builds the link under a second name and renames it over the old one, so whoever opens `link`
// finds the old target or the new one, never a gap. A leftover ".new" is removed first because
// symlink() fails on an existing name.
Status point_link_at(const std::string& link, const std::string& target) {
    const std::string fresh = link + ".new";
    ::unlink(fresh.c_str());
    if (::symlink(target.c_str(), fresh.c_str()) != 0) return make_error(std::strerror(errno));
    if (::rename(fresh.c_str(), link.c_str()) != 0) {
        // Kept before the clean-up, since unlink() may overwrite errno.
        int error = errno;
        ::unlink(fresh.c_str());
        return make_error(std::strerror(error));
    }
    return {};
}

// The radio's FA, its one way of saying it has no such command or value.
bool is_refusal(const std::vector<CivFrame>& replies) {
    // A refusal stands alone and carries no data: FE FE, the two addresses, FA at index 4 where a
    // command would be, then FD.
    return replies.size() == 1 && replies[0].size() == kMinCivFrameLength && replies[0][4] == 0xFA;
}

} // namespace

// `address_` is declared before `radio_` and so is initialized first; it gets a placeholder here
// and the radio's own address in the body. `options_` comes before both, which lets the radio be
// built from it after the parameter was moved away.
CivSimulator::CivSimulator(CivSimOptions options)
    : options_(std::move(options)), address_(0), radio_(options_.radio, SteadyClock::now()) {
    address_ = radio_.address();
    echo_ = options_.echo;
}

Result<std::unique_ptr<CivSimulator>> CivSimulator::start(CivSimOptions options) {
    std::unique_ptr<CivSimulator> sim(new CivSimulator(std::move(options)));
    if (sim->options_.link_path.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "civ-sim-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return make_error(std::strerror(errno));
        sim->temp_dir_ = pattern;
        sim->link_path_ = pattern + "/ttyCIV";
    } else {
        sim->link_path_ = sim->options_.link_path;
    }
    // The terminal and its link must exist before the thread starts: `open_terminal()` sets
    // `terminal_` here without any other thread looking on, and `port_path()` can be opened as
    // soon as this returns.
    if (auto opened = sim->open_terminal(); !opened) return Error{opened.error()};
    // The thread keeps a plain pointer, which stays good because the object lives on the heap and
    // the destructor joins the thread before any member goes.
    auto thread = start_thread("civ-sim", [raw = sim.get()] { raw->run(); });
    if (!thread) return Error{thread.error()};
    sim->thread_ = std::move(*thread);
    return sim;
}

CivSimulator::~CivSimulator() {
    {
        std::lock_guard lock(mutex_);
        // `serve_request()` leaves Stop in the slot, and `run()` returns when it finds it there.
        request_ = Request::Stop;
    }
    changed_.notify_all();
    // Joined before the link is removed, so a request still being served cannot create it again
    // afterwards.
    thread_.join();
    ::unlink(link_path_.c_str());
    // rmdir() removes only an empty folder, so the link has to be gone by now. A link path given
    // by the caller leaves `temp_dir_` empty, and its folder is not touched.
    if (!temp_dir_.empty()) ::rmdir(temp_dir_.c_str());
}

// Runs in `start()` and later on the simulator thread, with `mutex_` free, because it locks the
// mutex itself. If the link cannot be made, `terminal_` and `device_path_` keep their values.
Status CivSimulator::open_terminal() {
    auto opened = PseudoTerminal::open();
    if (!opened) return Error{opened.error()};
    if (auto linked = point_link_at(link_path_, opened->slave_path()); !linked) return linked;
    {
        std::lock_guard lock(mutex_);
        device_path_ = opened->slave_path();
    }
    terminal_.emplace(std::move(*opened));
    return {};
}

std::string CivSimulator::device_path() const {
    std::lock_guard lock(mutex_);
    return device_path_;
}

// Returns a copy, so the caller can go through it while new frames are being recorded.
std::vector<RecordedFrame> CivSimulator::frames() const {
    std::lock_guard lock(mutex_);
    return record_;
}

void CivSimulator::clear_frames() {
    std::lock_guard lock(mutex_);
    record_.clear();
}

bool CivSimulator::wait_for(const std::function<bool(const std::vector<RecordedFrame>&)>& done,
                            std::chrono::milliseconds timeout) const {
    // `done` runs with `mutex_` held, so it must look only at the record it is given; calling
    // `frames()` or another locking method from it would deadlock. It is checked again at each
    // wake-up, which makes notifications meant for `request()` harmless.
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return done(record_); });
}

// Posts to the one slot and sleeps until the simulator thread sets it back to None. Calls must not
// overlap, as a second would overwrite the first, and the simulator thread itself must not call
// this, as it would wait for itself.
Status CivSimulator::request(Request what) {
    std::unique_lock lock(mutex_);
    request_ = what;
    changed_.notify_all();
    changed_.wait(lock, [&] { return request_ == Request::None; });
    return request_result_;
}

void CivSimulator::hang_up() {
    (void)request(Request::HangUp);
}

Status CivSimulator::come_back() {
    return request(Request::ComeBack);
}

void CivSimulator::serve_request() {
    std::unique_lock lock(mutex_);
    const Request what = request_;
    if (what == Request::None || what == Request::Stop) return;
    // Released for the work itself: `open_terminal()` takes the same mutex, which is not
    // recursive.
    lock.unlock();
    Status result;
    if (what == Request::HangUp) {
        // The freed terminal number is soon reused by another process's terminal (tests run side by
        // side): a link left pointing at it would let the program reopen somebody else's radio.
        ::unlink(link_path_.c_str());
        terminal_.reset();
        // Half a frame from the old terminal must not be joined to the first bytes of the new one.
        received_.clear();
        std::lock_guard relock(mutex_);
        device_path_.clear();
    } else if (!terminal_) {
        // Coming back while a terminal is still open changes nothing and reports success.
        result = open_terminal();
    }
    lock.lock();
    // Stored under the same lock as the return to None, so the woken caller reads the result of
    // its own request.
    request_result_ = result;
    request_ = Request::None;
    changed_.notify_all();
}

void CivSimulator::run() {
    std::array<std::uint8_t, 1024> chunk{};
    while (true) {
        serve_request();
        {
            std::lock_guard lock(mutex_);
            if (request_ == Request::Stop) return;
        }
        if (!terminal_) {
            // With no terminal there is no read to wait in, and the loop would spin. The radio's
            // tick, the knob and the outbox also stand still until the terminal is back.
            std::this_thread::sleep_for(kReadWait);
            continue;
        }
        const PortRead read = terminal_->read(chunk, kReadWait);
        if (read.outcome == ReadOutcome::Data)
            receive(std::span(chunk.data(), read.count));
        else if (read.outcome == ReadOutcome::Error)
            std::this_thread::sleep_for(kReadWait);

        std::vector<CivFrame> due;
        {
            std::lock_guard lock(mutex_);
            turn_knob_when_due(SteadyClock::now());
            // The radio's own frames go first, then the queued reports in the order they were
            // queued.
            due = radio_.tick(SteadyClock::now());
            due.insert(due.end(), std::make_move_iterator(outbox_.begin()),
                       std::make_move_iterator(outbox_.end()));
            outbox_.clear();
        }
        // Frames due while silent are dropped, not saved up for later.
        if (!silent_)
            for (const auto& frame : due)
                send(frame);
        const Instant now = SteadyClock::now();
        // `next_garbage_` starts at the clock's zero, so the first burst follows at once when the
        // switch goes on. Silence does not stop garbage.
        if (garbage_ && now >= next_garbage_) {
            send_garbage();
            next_garbage_ = now + kGarbageInterval;
        }
    }
}

void CivSimulator::receive(std::span<const std::uint8_t> bytes) {
    received_.insert(received_.end(), bytes.begin(), bytes.end());
    std::vector<std::pair<CivFrame, std::vector<CivFrame>>> answered;
    {
        std::lock_guard lock(mutex_);
        CivFrameCutter cutter(received_);
        while (const auto frame = cutter.next()) {
            const Instant now = SteadyClock::now();
            // Read before the radio sees the frame, because a wake-up frame switches it on, and a
            // radio that was off echoes nothing.
            const bool was_powered = radio_.state().powered;
            // Drops the older half in one go: at 200,000 frames the first 100,000 leave, so the
            // costly move of the rest happens once in 100,000 frames and not at each new one.
            if (record_.size() >= kRecordLimit)
                record_.erase(record_.begin(),
                              record_.begin() + static_cast<std::ptrdiff_t>(kRecordLimit / 2));
            auto replies = radio_.receive(*frame, now);
            record_.push_back(
                RecordedFrame{now, CivFrame(frame->begin(), frame->end()), is_refusal(replies)});
            // An empty frame in the first place means there is nothing to echo.
            answered.emplace_back(was_powered ? CivFrame(frame->begin(), frame->end()) : CivFrame{},
                                  std::move(replies));
        }
        cutter.finish();
    }
    // Waiters wake before the answers are written, so a frame can be in the record while its reply
    // is still on the way.
    changed_.notify_all();
    // Silence holds back the answers only; the frames were recorded and the radio has acted on
    // them.
    if (silent_) return;
    for (const auto& [echoed, replies] : answered) {
        if (echo_ && !echoed.empty()) send(echoed);
        for (const auto& reply : replies)
            send(reply);
    }
}

void CivSimulator::send(const CivFrame& frame) {
    if (!terminal_) return;
    if (!fragmented_) {
        (void)terminal_->write_all(frame, kWriteWait);
        return;
    }
    // A few bytes at a time with a pause, as a slow USB bridge delivers them.
    std::span<const std::uint8_t> rest(frame);
    std::size_t piece = 1;
    while (!rest.empty()) {
        const std::size_t n = std::min(rest.size(), piece);
        (void)terminal_->write_all(rest.first(n), kWriteWait);
        rest = rest.subspan(n);
        // Pieces go 1, 2, 3, 1, 2, 3 and so on: a frame of 11 bytes leaves as 1, 2, 3, 1, 2 and
        // the last 2.
        piece = piece % 3 + 1;
        std::this_thread::sleep_for(1ms);
    }
}

// A burst is 3 to 8 bytes long. The seed starts at a fixed 12345, whose remainder by 6 is 3, so
// the first burst has 6 bytes and the noise is the same in each run.
void CivSimulator::send_garbage() {
    // Line noise that never holds FE or FD, so it cannot swallow a neighbouring frame's preamble or end.
    std::vector<std::uint8_t> noise(3 + garbage_seed_ % 6);
    for (auto& b : noise) {
        // A xorshift step: a seed other than zero never becomes zero, while zero would stay zero
        // for good.
        garbage_seed_ ^= garbage_seed_ << 13;
        garbage_seed_ ^= garbage_seed_ >> 17;
        garbage_seed_ ^= garbage_seed_ << 5;
        // The remainder runs from 0 to FC, which keeps out FD, FE and FF.
        b = static_cast<std::uint8_t>(garbage_seed_ % 0xFD);
    }
    if (terminal_) (void)terminal_->write_all(noise, kWriteWait);
}

// Callers hold `mutex_`. Only the report is dropped; the change on the panel has already been made
// in the radio.
void CivSimulator::queue_report(CivFrame frame) {
    // A radio that is off reports nothing.
    if (radio_.state().powered && !radio_.state().booting) outbox_.push_back(std::move(frame));
}

void CivSimulator::turn_knob(std::int64_t step_hz) {
    std::lock_guard lock(mutex_);
    queue_report(radio_.turn_knob(step_hz));
}

void CivSimulator::start_knob_turn(std::size_t steps, std::int64_t step_hz, double steps_per_second) {
    std::lock_guard lock(mutex_);
    // The floor of 0.001 keeps a rate of zero or below from giving an infinite or negative
    // interval; such a rate becomes one step in 1000 seconds. 50 steps a second give 20 ms. The
    // first step is due at once, as `next` is set to now.
    const auto interval = std::chrono::duration<double>(1.0 / std::max(steps_per_second, 0.001));
    knob_turn_ = KnobTurn{steps, step_hz, std::chrono::duration_cast<Duration>(interval), SteadyClock::now()};
}

bool CivSimulator::knob_turning() const {
    std::lock_guard lock(mutex_);
    return knob_turn_.steps_left > 0;
}

// Called with `mutex_` held. `next` advances by the interval and not from `now`, so a late pass
// catches up: with 1 ms between steps and 3 ms since the last pass, about three steps are made
// together and the average rate holds.
void CivSimulator::turn_knob_when_due(Instant now) {
    while (knob_turn_.steps_left > 0 && now >= knob_turn_.next) {
        queue_report(radio_.turn_knob(knob_turn_.step_hz));
        --knob_turn_.steps_left;
        knob_turn_.next += knob_turn_.interval;
    }
}

// Goes straight to the outbox without the power check of `queue_report()`, so it is sent even when
// the radio is off.
void CivSimulator::send_unsolicited(CivFrame frame) {
    std::lock_guard lock(mutex_);
    outbox_.push_back(std::move(frame));
}

void CivSimulator::set_panel_mode(std::uint8_t mode, std::uint8_t filter) {
    std::lock_guard lock(mutex_);
    queue_report(radio_.set_panel_mode(mode, filter));
}

// Unlike the knob and the mode, this queues no report; the program learns of it by asking.
void CivSimulator::set_panel_transmit(bool on) {
    std::lock_guard lock(mutex_);
    radio_.set_panel_transmit(on);
}

void CivSimulator::power_off() {
    std::lock_guard lock(mutex_);
    radio_.power_off();
}

EmulatedRadioState CivSimulator::radio_state() const {
    std::lock_guard lock(mutex_);
    return radio_.state();
}

} // namespace tavirex::civsim
