/*
 * Opens serial ports for exclusive use, reads and writes them with time limits, and lists the
 * ports present. Opening goes through a fixed order: speed lookup, open, terminal check, locks,
 * line settings, then DTR and RTS lowered, and the first step that fails ends it with a reason.
 * The descriptor is non-blocking, so waiting happens in poll with the timeouts from the settings,
 * except in drain. Reads tell three cases apart: data, nothing yet, and an error, which is marked
 * separately when the port has hung up.
 */
#include "platform/serial_port.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace tavirex {
namespace {

// Pairs a rate in baud with the termios constant for it; the constants are codes that need not
// equal the rate, hence the table.
struct BaudEntry {
    std::uint32_t rate;
    speed_t speed;
};

constexpr std::array<BaudEntry, 26> kBaudRates{{
    {50, B50},           {75, B75},         {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},       {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},     {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200}, {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600}, {1000000, B1000000}, {1500000, B1500000}, {2000000, B2000000},
    {3000000, B3000000},
}};

// Only an exact match counts: 9600 is found, 9601 gives no value and is never rounded to a
// neighbour.
std::optional<speed_t> speed_for(std::uint32_t rate) {
    for (const auto& entry : kBaudRates)
        if (entry.rate == rate) return entry.speed;
    return std::nullopt;
}

std::string errno_text(int error) {
    return std::strerror(error);
}

int poll_timeout_ms(std::chrono::milliseconds timeout) {
    return static_cast<int>(std::clamp<long long>(timeout.count(), 0, 60'000));
}

// Raw 8N1, no handshake, receiver on, modem status lines ignored. HUPCL is left alone (a radio keyed by DTR
// must not stay keyed after the port closes).
Status configure(int fd, speed_t speed) {
    // Starts from the port's current settings so that flags not touched below, HUPCL among them,
    // keep their value.
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) return make_error(errno_text(errno));
    cfmakeraw(&tio);
    // CSIZE is a mask over several bits and has to be cleared before CS8 is set, or an earlier
    // size could mix with it.
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CREAD | CLOCAL;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // With a minimum of 1, a non-blocking read on an idle line fails with EAGAIN. A minimum of 0
    // would make it return 0, which read() takes for a hang-up.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0) return make_error(errno_text(errno));
    if (tcsetattr(fd, TCSANOW, &tio) != 0) return make_error(errno_text(errno));
    return {};
}

// Tells why a port that polled as hung up or readable-but-empty failed.
std::string hangup_text(int fd) {
    std::uint8_t byte = 0;
    ssize_t n = ::read(fd, &byte, 1);
    // A real error gives its own text; the end of the stream, or no data at all, gives the hung-up
    // text that read() compares against.
    if (n < 0 && errno != EAGAIN && errno != EINTR) return errno_text(errno);
    return std::string(kHungUpText);
}

} // namespace

Status lower_modem_control_lines(int fd) {
    // A mask of the lines to clear; TIOCMBIC leaves the other modem lines as they are.
    int lines = TIOCM_DTR | TIOCM_RTS;
    if (ioctl(fd, TIOCMBIC, &lines) == 0) return {};
    // A pseudo-terminal has no modem lines to lower.
    if (errno == ENOTTY || errno == EINVAL) return {};
    return make_error(fmt::format("Impossible de baisser DTR et RTS : {}", errno_text(errno)));
}

bool is_supported_baud_rate(std::uint32_t baud_rate) {
    return speed_for(baud_rate).has_value();
}

std::variant<SerialPort, PortOpenError> SerialPort::open_or_explain(std::string_view name,
                                                                    const SerialSettings& settings) {
    const auto other = [](std::string reason) {
        return PortOpenError{PortOpenCause::Other, std::move(reason)};
    };
    // Looked up before the device is opened, because opening alone already raises DTR and RTS.
    auto speed = speed_for(settings.baud_rate);
    if (!speed) return other(fmt::format("Débit de {} bauds non pris en charge", settings.baud_rate));
    std::string path(name);
    // O_NONBLOCK also keeps the open from waiting for a carrier signal, and O_NOCTTY keeps the
    // port from becoming this process's controlling terminal.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return port_open_error(path, errno);
    // From here the object owns the descriptor, so the early returns below need no close of their
    // own.
    SerialPort port(fd, path, settings);
    if (!isatty(fd)) return not_a_serial_port(path);
    // flock binds every opener, root included; TIOCEXCL keeps other programs' plain opens out as well.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? port_in_use() : other(errno_text(errno));
    if (ioctl(fd, TIOCEXCL) != 0) return errno == EBUSY ? port_in_use() : other(errno_text(errno));
    if (auto configured = configure(fd, *speed); !configured) return other(configured.error());
    // The kernel raises DTR and RTS on open; a radio whose USB SEND or keying follows either line would
    // transmit for as long as the port is open.
    if (auto lowered = lower_modem_control_lines(fd); !lowered) return other(lowered.error());
    return port;
}

Result<SerialPort> SerialPort::open(std::string_view name, const SerialSettings& settings) {
    auto opened = open_or_explain(name, settings);
    // Callers of this form get only the text; the cause is dropped.
    if (auto* failure = std::get_if<PortOpenError>(&opened)) return make_error(std::move(failure->reason));
    return std::move(std::get<SerialPort>(opened));
}

SerialPort::SerialPort(int fd, std::string name, SerialSettings settings)
    : fd_(fd), name_(std::move(name)), settings_(settings) {}

SerialPort::SerialPort(SerialPort&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), name_(std::move(other.name_)), settings_(other.settings_) {}

SerialPort& SerialPort::operator=(SerialPort&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        name_ = std::move(other.name_);
        settings_ = other.settings_;
    }
    return *this;
}

SerialPort::~SerialPort() {
    close();
}

void SerialPort::close() {
    if (fd_ < 0) return;
    ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fd_ = -1;
}

PortRead SerialPort::read(std::span<std::uint8_t> buffer) {
    if (fd_ < 0) return {ReadOutcome::Error, 0, "Port fermé"};
    // Without a time-out the descriptor is read at once: it does not block, and a hung-up port reads as the
    // end of the stream or an error, as poll() followed by hangup_text() would tell.
    if (settings_.read_timeout.count() > 0) {
        pollfd pfd{fd_, POLLIN, 0};
        int ready = ::poll(&pfd, 1, poll_timeout_ms(settings_.read_timeout));
        if (ready < 0) {
            if (errno == EINTR) return {};
            return {ReadOutcome::Error, 0, errno_text(errno)};
        }
        if (ready == 0) return {};
        // Woken without readable data, so the port reported a hang-up or an error. When data is
        // still waiting, it is read first.
        if ((pfd.revents & POLLIN) == 0) {
            std::string why = hangup_text(fd_);
            // Compared before the text is moved into the result on the next line.
            const bool ended = why == kHungUpText;
            return {ReadOutcome::Error, 0, std::move(why), ended};
        }
    }
    ssize_t n = ::read(fd_, buffer.data(), buffer.size());
    if (n > 0) return {ReadOutcome::Data, static_cast<std::size_t>(n), {}};
    if (n == 0) return {ReadOutcome::Error, 0, std::string(kHungUpText), true};
    if (errno == EAGAIN || errno == EINTR) return {};
    return {ReadOutcome::Error, 0, errno_text(errno)};
}

Status SerialPort::write_all(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0) return make_error("Port fermé");
    while (!bytes.empty()) {
        ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n > 0) {
            // The kernel may take only part: if 4 of 6 bytes are accepted, the loop goes on with
            // the last 2.
            bytes = bytes.subspan(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return make_error(errno_text(errno));
        pollfd pfd{fd_, POLLOUT, 0};
        // The limit starts anew with each wait, so it bounds a stall, not the whole write.
        int ready = ::poll(&pfd, 1, poll_timeout_ms(settings_.write_timeout));
        if (ready < 0 && errno != EINTR) return make_error(errno_text(errno));
        if (ready == 0) return make_error("Délai d'écriture dépassé");
        // A hung-up port makes poll return at once each time; without this exit the loop could
        // spin without ever reaching the timeout.
        if (ready > 0 && (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 && (pfd.revents & POLLOUT) == 0)
            return make_error(hangup_text(fd_));
    }
    return {};
}

Status SerialPort::drain() {
    if (fd_ < 0) return make_error("Port fermé");
    // write_all returns once the kernel has accepted the bytes; this waits until they have been
    // sent. It has no time limit, so a line that cannot send may hold the caller.
    while (tcdrain(fd_) != 0) {
        if (errno != EINTR) return make_error(errno_text(errno));
    }
    return {};
}

std::vector<std::string> list_serial_ports_in(std::string_view by_id_dir, std::string_view dev_dir) {
    namespace fs = std::filesystem;
    std::vector<std::string> ports;
    std::error_code ec;
    std::vector<std::string> by_id;
    // A directory that is missing or unreadable sets `ec` and ends the loop, so it adds no ports
    // instead of raising an error.
    for (fs::directory_iterator it(fs::path(by_id_dir), ec), end; !ec && it != end; it.increment(ec))
        by_id.push_back(it->path().string());
    std::sort(by_id.begin(), by_id.end());
    ports.insert(ports.end(), by_id.begin(), by_id.end());
    // The by-id paths come first, then the ttyUSB group, then ttyACM. Nothing is merged: a device
    // with a by-id link can appear again under its /dev name.
    for (std::string_view prefix : {"ttyUSB", "ttyACM"}) {
        std::vector<std::string> group;
        ec.clear();
        for (fs::directory_iterator it(fs::path(dev_dir), ec), end; !ec && it != end; it.increment(ec)) {
            std::string file = it->path().filename().string();
            if (file.starts_with(prefix)) group.push_back(it->path().string());
        }
        // Paths in a group share directory and prefix, so a longer one has a longer suffix; equal
        // lengths compare as text.
        std::sort(group.begin(), group.end(), [](const std::string& a, const std::string& b) {
            // ttyUSB2 before ttyUSB10
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
        ports.insert(ports.end(), group.begin(), group.end());
    }
    return ports;
}

std::vector<std::string> list_serial_ports() {
    return list_serial_ports_in("/dev/serial/by-id", "/dev");
}

} // namespace tavirex
