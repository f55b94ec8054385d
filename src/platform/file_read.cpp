#include "platform/file_read.h"

#include "platform/file_descriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/core.h>

namespace tavirex {

Result<std::string> read_file_capped(const std::filesystem::path& file, std::size_t limit) {
    const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return make_error(std::strerror(errno));
    std::string bytes;
    char chunk[65536];
    while (true) {
        const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            return make_error(std::strerror(errno));
        }
        if (got == 0) break;
        if (bytes.size() + static_cast<std::size_t>(got) > limit)
            return make_error(fmt::format("fichier trop volumineux (plus de {} octets)", limit));
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
}

} // namespace tavirex
