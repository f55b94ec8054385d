/*
 * Translates failures to open a serial port into a cause and a French reason. port_open_error
 * sorts the errno of a failed open(), while not_a_serial_port serves a path that did open. For a
 * refused access, the device node's owning group is looked up so that the text can say which group
 * to join.
 */
#include "platform/port_open_error.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavirex {
namespace {

PortOpenError denied(std::string_view path) {
    struct stat node {};
    const std::string owned(path);
    // stat() needs no read permission on the node itself, so it often works where open() was
    // denied. If it fails too, the reason names no group.
    if (::stat(owned.c_str(), &node) != 0) return {PortOpenCause::AccessDenied, std::string(kDeniedReason)};
    return {PortOpenCause::AccessDenied,
            fmt::format(fmt::runtime(kDeniedJoinFormat), group_name(node.st_gid))};
}

} // namespace

std::string group_name(unsigned gid) {
    group entry{};
    group* found = nullptr;
    std::array<char, 4096> buffer{};
    // An unknown gid also returns 0 but leaves `found` null, so both are tested. An entry too
    // large for the buffer is an error; in either case gid 20 comes back as "20".
    if (getgrgid_r(static_cast<gid_t>(gid), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->gr_name != nullptr)
        return found->gr_name;
    return std::to_string(gid);
}

PortOpenError port_open_error(std::string_view path, int error_number) {
    switch (error_number) {
    case ENOENT:
    case ENOTDIR: // a path that goes on after a file, as /dev/ttyUSB0/tmp
    case ENXIO:
    case ENODEV:
        return {PortOpenCause::Missing, std::string(kMissingReason)};
    case EACCES:
    case EPERM:
        return denied(path);
    case EISDIR:
        return {PortOpenCause::NotSerial, std::string(kDirectoryReason)};
    case EBUSY:
        return port_in_use();
    default:
        return {PortOpenCause::Other, std::strerror(error_number)};
    }
}

PortOpenError port_in_use() {
    return {PortOpenCause::InUse, std::string(kInUseReason)};
}

PortOpenError not_a_serial_port(std::string_view path) {
    struct stat node {};
    const std::string owned(path);
    // The path is examined afresh, and if that fails the general reason is used.
    if (::stat(owned.c_str(), &node) == 0 && S_ISDIR(node.st_mode))
        return {PortOpenCause::NotSerial, std::string(kDirectoryReason)};
    return {PortOpenCause::NotSerial, std::string(kNotSerialReason)};
}

} // namespace tavirex
