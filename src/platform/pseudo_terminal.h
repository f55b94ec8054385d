#pragma once
// A pseudo-terminal pair: the master end for an emulated device, the slave path for the program under test.
// The pair keeps its own raw slave descriptor open, so the master never sees a hang-up while the program
// closes and reopens the slave; dropping the pair hangs the slave side up.

#include "platform/result.h"
#include "platform/serial_port.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

namespace tavirex {

class PseudoTerminal {
  public:
    static Result<PseudoTerminal> open();

    PseudoTerminal(PseudoTerminal&& other) noexcept;
    PseudoTerminal& operator=(PseudoTerminal&& other) noexcept;
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
    ~PseudoTerminal();

    // The path a serial port opens, e.g. /dev/pts/3.
    const std::string& slave_path() const { return slave_path_; }

    // Reads from the master end, waiting at most `timeout`.
    PortRead read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout);
    // Writes every byte to the master end; fails when the other side has read nothing for `timeout`.
    Status write_all(std::span<const std::uint8_t> bytes,
                     std::chrono::milliseconds timeout = std::chrono::seconds(1));

    int master_fd() const { return master_; }

  private:
    PseudoTerminal(int master, int slave, std::string path);
    void close();

    int master_ = -1;
    int slave_ = -1;
    std::string slave_path_;
};

} // namespace tavirex
