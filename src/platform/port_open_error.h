#pragma once
// Why a serial port could not be opened, in the operator's terms: the port is not there, the account may not
// open it (and which group grants it), it is not a serial device, or another program holds it. The cause is
// for decisions, the reason (French) for the console and the main bar.

#include <cstdint>
#include <string>
#include <string_view>

namespace tavirex {

// The reasons, as the console and the French main bar give them.
inline constexpr std::string_view kMissingReason = "port inexistant";
inline constexpr std::string_view kDeniedReason = "accès refusé";
// {} is the device's group.
inline constexpr std::string_view kDeniedJoinFormat = "accès refusé, rejoindre le groupe {}";
inline constexpr std::string_view kDirectoryReason = "c'est un dossier, pas un port série";
inline constexpr std::string_view kNotSerialReason = "pas un port série";
inline constexpr std::string_view kInUseReason = "port déjà utilisé par un autre programme";

enum class PortOpenCause : std::uint8_t { Missing, AccessDenied, NotSerial, InUse, Other };

struct PortOpenError {
    PortOpenCause cause = PortOpenCause::Other;
    std::string reason;
    bool operator==(const PortOpenError&) const = default;
};

// open() of `path` failed with `error_number`. A denied access names the group of the device node, found
// from its owning group, when the node can be read.
PortOpenError port_open_error(std::string_view path, int error_number);

// `path` opened but is no terminal: a directory or a plain file, as it is.
PortOpenError not_a_serial_port(std::string_view path);

// Another program (or another link of this one) holds the port.
PortOpenError port_in_use();

// The name of group `gid`, or its number when the system knows no name for it.
std::string group_name(unsigned gid);

} // namespace tavirex
