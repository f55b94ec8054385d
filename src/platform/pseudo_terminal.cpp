/*
 * Opens a pseudo-terminal pair and moves bytes through its master end. open() creates the master,
 * unlocks and opens the slave, sets it raw and hands both descriptors to the object, which closes
 * them when it is destroyed or assigned over. The master is non-blocking, so read and write_all do
 * their waiting in poll, where the time limit applies.
 */
#include "platform/pseudo_terminal.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace tavirex {
namespace {

std::string errno_text(int error) {
    return std::strerror(error);
}

// Both ends raw: the line discipline must neither echo nor translate CI-V bytes.
void make_raw(int fd) {
    termios tio{};
    // On failure the terminal simply keeps its settings; open() is not told.
    if (tcgetattr(fd, &tio) != 0) return;
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tcsetattr(fd, TCSANOW, &tio);
}

} // namespace

Result<PseudoTerminal> PseudoTerminal::open() {
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) return make_error(errno_text(errno));
    // The slave can be opened only after both calls have succeeded, so they come before the open
    // below.
    if (grantpt(master) != 0 || unlockpt(master) != 0) {
        // Saved first because close may overwrite errno.
        int error = errno;
        ::close(master);
        return make_error(errno_text(error));
    }
    std::array<char, 128> name{};
    if (ptsname_r(master, name.data(), name.size()) != 0) {
        int error = errno;
        ::close(master);
        return make_error(errno_text(error));
    }
    int slave = ::open(name.data(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        int error = errno;
        ::close(master);
        return make_error(errno_text(error));
    }
    make_raw(slave);
    // Added to the flags already there. Without it a write into a full buffer would block inside
    // write_all and never reach its timeout.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    return PseudoTerminal(master, slave, name.data());
}

PseudoTerminal::PseudoTerminal(int master, int slave, std::string path)
    : master_(master), slave_(slave), slave_path_(std::move(path)) {}

PseudoTerminal::PseudoTerminal(PseudoTerminal&& other) noexcept
    : master_(std::exchange(other.master_, -1)), slave_(std::exchange(other.slave_, -1)),
      slave_path_(std::move(other.slave_path_)) {}

PseudoTerminal& PseudoTerminal::operator=(PseudoTerminal&& other) noexcept {
    if (this != &other) {
        close();
        master_ = std::exchange(other.master_, -1);
        slave_ = std::exchange(other.slave_, -1);
        slave_path_ = std::move(other.slave_path_);
    }
    return *this;
}

PseudoTerminal::~PseudoTerminal() {
    close();
}

void PseudoTerminal::close() {
    if (slave_ >= 0) ::close(std::exchange(slave_, -1));
    if (master_ >= 0) ::close(std::exchange(master_, -1));
}

PortRead PseudoTerminal::read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) {
    if (master_ < 0) return {ReadOutcome::Error, 0, "Pseudo-terminal fermé"};
    pollfd pfd{master_, POLLIN, 0};
    // A negative timeout would make poll wait for ever, so it becomes 0; one above 60 s is cut to
    // 60 s.
    int ready = ::poll(&pfd, 1, static_cast<int>(std::clamp<long long>(timeout.count(), 0, 60'000)));
    if (ready < 0) return errno == EINTR ? PortRead{} : PortRead{ReadOutcome::Error, 0, errno_text(errno)};
    if (ready == 0) return {};
    ssize_t n = ::read(master_, buffer.data(), buffer.size());
    if (n > 0) return {ReadOutcome::Data, static_cast<std::size_t>(n), {}};
    // Nothing to read after all, or an interruption: reported like a timeout, with an empty
    // result, so the caller can just call again.
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return {};
    return {ReadOutcome::Error, 0, n == 0 ? std::string("fin de flux") : errno_text(errno)};
}

Status PseudoTerminal::write_all(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) {
    while (!bytes.empty()) {
        ssize_t n = ::write(master_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return make_error(errno_text(errno));
        pollfd pfd{master_, POLLOUT, 0};
        // The timeout covers each wait for room, not the whole call: a reader that keeps taking a
        // few bytes can stretch the total well past it. An interrupted poll goes back to the
        // write.
        if (::poll(&pfd, 1, static_cast<int>(std::clamp<long long>(timeout.count(), 0, 60'000))) == 0)
            return make_error("Délai d'écriture dépassé");
    }
    return {};
}

} // namespace tavirex
