#pragma once
// Serial ports over termios: raw 8N1 without handshake, DTR and RTS lowered, reads bounded by a poll()
// time-out, whole-block writes. A port is held exclusively (TIOCEXCL plus an flock, which also binds root) so
// two links cannot drive one port.

#include "platform/port_open_error.h"
#include "platform/result.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tavirex {

// Why a read failed when the device hung up (the radio's USB port gone).
inline constexpr std::string_view kHungUpText = "Le périphérique a raccroché (fin de flux)";

enum class ReadOutcome : std::uint8_t { Data, Timeout, Error };

// What one read gave: some bytes, nothing within the time-out, or an error (a hang-up is an error).
struct PortRead {
    ReadOutcome outcome = ReadOutcome::Timeout;
    std::size_t count = 0;
    std::string error; // the platform's text when outcome is Error
    // With Error: the read gave no byte and no error, the end of the stream (a socket's peer closed it, a
    // serial port hung up); an error code from the system leaves it clear.
    bool end_of_stream = false;
};

// The byte stream of an open port, as the link logic sees it; tests put a recording port behind it.
class SerialIo {
  public:
    virtual ~SerialIo() = default;
    // Waits at most the port's read time-out for bytes and copies up to buffer.size() of them.
    virtual PortRead read(std::span<std::uint8_t> buffer) = 0;
    // Writes every byte or fails.
    virtual Status write_all(std::span<const std::uint8_t> bytes) = 0;
    // Waits until everything written has left the port; never discards.
    virtual Status drain() = 0;
    // A descriptor that poll() reports readable when bytes (or a hang-up) wait; -1 when there is none.
    virtual int wait_descriptor() const { return -1; }
};

struct SerialSettings {
    std::uint32_t baud_rate = 115200;
    std::chrono::milliseconds read_timeout{1};
    // A write that cannot make progress for this long fails instead of hanging the caller.
    std::chrono::milliseconds write_timeout{1000};
};

// An open serial port; closed when dropped.
class SerialPort final : public SerialIo {
  public:
    // The port, or why it cannot be opened.
    static std::variant<SerialPort, PortOpenError> open_or_explain(std::string_view name,
                                                                   const SerialSettings& settings);
    // The same, the reason as the error text.
    static Result<SerialPort> open(std::string_view name, const SerialSettings& settings);

    SerialPort(SerialPort&& other) noexcept;
    SerialPort& operator=(SerialPort&& other) noexcept;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;
    ~SerialPort() override;

    PortRead read(std::span<std::uint8_t> buffer) override;
    Status write_all(std::span<const std::uint8_t> bytes) override;
    Status drain() override;
    int wait_descriptor() const override { return fd_; }

    const std::string& name() const { return name_; }

  private:
    SerialPort(int fd, std::string name, SerialSettings settings);
    void close();

    int fd_ = -1;
    std::string name_;
    SerialSettings settings_;
};

// Clears DTR and RTS on an open terminal, which the kernel raises on open: a radio whose USB SEND or keying
// follows either line would otherwise transmit. Every port this program opens goes through it (in
// SerialPort::open). A pseudo-terminal, which has no such lines, is left as it is.
Status lower_modem_control_lines(int fd);

// The termios speed constant for a baud rate, when the platform has one.
bool is_supported_baud_rate(std::uint32_t baud_rate);

// Serial ports present: /dev/serial/by-id/* first, then /dev/ttyUSB* and /dev/ttyACM*, each group sorted.
std::vector<std::string> list_serial_ports();

// The same listing under other roots, for tests.
std::vector<std::string> list_serial_ports_in(std::string_view by_id_dir, std::string_view dev_dir);

} // namespace tavirex
