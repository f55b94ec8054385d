#include "platform/file_replace.h"

#include "platform/file_descriptor.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/core.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tavirex {
namespace {

std::string describe_errno() {
    return std::strerror(errno);
}

// The temporary file, removed when the replacement does not get as far as the rename.
class TemporaryFile {
  public:
    explicit TemporaryFile(std::filesystem::path path) : path_(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!kept_) ::unlink(path_.c_str());
    }
    const std::filesystem::path& path() const { return path_; }
    void keep() { kept_ = true; }

  private:
    std::filesystem::path path_;
    bool kept_ = false;
};

std::filesystem::path temporary_name(const std::filesystem::path& file, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    const auto name =
        fmt::format(".{}.{}-{}-{}.tmp", file.filename().string(), ::getpid(), counter++, attempt);
    return file.parent_path() / name;
}

Status write_all(int fd, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return make_error(describe_errno());
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

} // namespace

Status replace_file_contents(const std::filesystem::path& file, std::string_view contents) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::weakly_canonical(file, error);
    if (error) return make_error(error.message());
    struct stat old_file {};
    const bool replacing = ::stat(target.c_str(), &old_file) == 0;
    if (replacing && S_ISDIR(old_file.st_mode)) return make_error(std::strerror(EISDIR));
    if (target.filename().empty()) return make_error("nom de fichier vide");

    FileDescriptor descriptor;
    std::filesystem::path temporary;
    for (unsigned attempt = 0; !descriptor.valid() && attempt < 16; ++attempt) {
        temporary = temporary_name(target, attempt);
        descriptor = FileDescriptor(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!descriptor.valid() && errno != EEXIST) return make_error(describe_errno());
    }
    if (!descriptor.valid()) return make_error(describe_errno());
    TemporaryFile guard(temporary);

    if (replacing && ::fchmod(descriptor.get(), old_file.st_mode & 07777) != 0)
        return make_error(describe_errno());
    if (auto written = write_all(descriptor.get(), contents); !written) return written;
    if (::fsync(descriptor.get()) != 0) return make_error(describe_errno());
    if (!descriptor.close()) return make_error(describe_errno());
    if (::rename(temporary.c_str(), target.c_str()) != 0) return make_error(describe_errno());
    guard.keep();
    return {};
}

} // namespace tavirex
