/*
 * Reads the whole file into memory under a size limit, checks that it is UTF-8 and parses it, and
 * only then replaces the caller's configuration, so each failure on the way returns before
 * anything is changed.
 */
#include "gui/app/language/language_file.h"

#include "platform/utf8.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fmt/format.h>
#include <memory>
#include <string>

namespace tavirex {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

Result<std::string> read_whole_file(std::FILE* file) {
    std::string bytes;
    char buffer[64 * 1024];
    while (true) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
        if (got > 0) {
            // Tested before the append, so the string never grows past the limit; a file of
            // exactly 16 MiB still passes.
            if (bytes.size() + got > kMaxLanguageFileBytes)
                return make_error(fmt::format("Erreur de lecture : fichier de plus de {} Mio",
                                              kMaxLanguageFileBytes / (1024 * 1024)));
            bytes.append(buffer, got);
        }
        // A short read means the end of the file or an error, and ferror tells them apart. A file
        // of exactly 64 KiB takes a second read, which gets 0 bytes and ends the loop.
        if (got < sizeof buffer) {
            if (std::ferror(file))
                return make_error(fmt::format("Erreur de lecture : {}", std::strerror(errno)));
            return bytes;
        }
    }
}

} // namespace

Status load_language_file(LanguageConfig& config, const std::filesystem::path& path) {
    errno = 0;
    const File file(std::fopen(path.c_str(), "rb"));
    if (!file) return make_error(fmt::format("Erreur d'ouverture : {}", std::strerror(errno)));
    auto bytes = read_whole_file(file.get());
    if (!bytes) return make_error(bytes.error());
    if (!is_valid_utf8(*bytes)) return make_error("Erreur de lecture : stream did not contain valid UTF-8");
    auto parsed = parse_language_json(*bytes);
    if (!parsed) return make_error(fmt::format("Erreur de désérialisation JSON : {}", parsed.error()));
    config = std::move(*parsed);
    return {};
}

} // namespace tavirex
