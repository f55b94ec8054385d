/*
 * Opens and reads files in three layers that share one error style. open_regular_file turns a path
 * into a descriptor known to be a regular file, read_some does one read on it, and
 * read_file_capped loops over the two until the end or the cap. System errors go through
 * file_error_text, so callers receive a text and not an errno value.
 */
#include "platform/file_read.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/core.h>
#include <sys/stat.h>

namespace tavirex {

std::string file_error_text(int error) {
    switch (error) {
    case ENOENT:
        return "fichier introuvable";
    case EACCES:
    case EPERM:
        return "accès refusé";
    case EISDIR:
        return "c'est un dossier, pas un fichier";
    case ENOTDIR:
        return "un élément du chemin n'est pas un dossier";
    case ENAMETOOLONG:
        return "nom de fichier trop long";
    case ELOOP:
        return "trop de liens symboliques";
    case EIO:
        return "erreur d'entrée-sortie du disque";
    default:
        // Codes not listed above get the C library's text, which need not be French.
        return std::strerror(error);
    }
}

Result<FileDescriptor> open_regular_file(const std::filesystem::path& file) {
    // Without O_NONBLOCK, opening a pipe waits for a writer that may never come.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) return make_error(file_error_text(errno));
    struct stat info {};
    // The check is made on the open descriptor, not on the path, so the file examined is the one
    // that will be read even if the name changes hands meanwhile.
    if (::fstat(fd.get(), &info) != 0) return make_error(file_error_text(errno));
    // Opening a folder read-only succeeds, so open() itself does not report this case.
    if (S_ISDIR(info.st_mode)) return make_error(file_error_text(EISDIR));
    if (!S_ISREG(info.st_mode)) return make_error("ce n'est pas un fichier ordinaire (tube ou périphérique)");
    const int flags = ::fcntl(fd.get(), F_GETFL);
    // The flag served only for the opening; the other status flags are kept as they were.
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return make_error(file_error_text(errno));
    return fd;
}

Result<std::size_t> read_some(const FileDescriptor& file, std::span<char> buffer) {
    while (true) {
        const ssize_t got = ::read(file.get(), buffer.data(), buffer.size());
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) return make_error(file_error_text(errno));
    }
}

Result<std::string> read_file_capped(const std::filesystem::path& file, std::size_t limit) {
    auto fd = open_regular_file(file);
    if (!fd) return make_error(fd.error());
    std::string bytes;
    char chunk[65536];
    while (true) {
        auto got = read_some(*fd, chunk);
        if (!got) return make_error(got.error());
        if (*got == 0) break;
        // Tested before appending, so the text never grows past the limit. A file of exactly
        // `limit` bytes passes, as its last read returns 0.
        if (bytes.size() + *got > limit)
            return make_error(fmt::format("fichier trop volumineux (plus de {} octets)", limit));
        bytes.append(chunk, *got);
    }
    return bytes;
}

} // namespace tavirex
