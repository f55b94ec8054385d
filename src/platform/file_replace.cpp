/*
 * Replaces a file by writing a neighbour and renaming it over the target. The path is resolved
 * first, leftovers of ended processes are cleared, then a new temporary is created, given the old
 * mode, written, flushed, closed and renamed, in that order. Until the rename succeeds the target
 * is untouched, and a guard object deletes the temporary on each early return. The temporary's
 * name carries the writer's process id, which is how a later call tells a leftover from a save in
 * progress.
 */
#include "platform/file_replace.h"

#include "platform/file_descriptor.h"
#include "platform/file_read.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fmt/core.h>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tavirex {
namespace {

// Reads errno at the moment of the call, so it must come before any other call that could change
// it. In a return statement it runs before the local destructors, so the guard's unlink cannot
// disturb it.
std::string describe_errno() {
    return file_error_text(errno);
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
    // To be called only once the rename has succeeded; from then on the destructor leaves the path
    // alone.
    void keep() { kept_ = true; }

  private:
    std::filesystem::path path_;
    bool kept_ = false;
};

// Builds a name in the target's own folder, since a rename cannot cross file systems. For
// "log.txt" in process 1234, the first call gives ".log.txt.1234-0-0.tmp". The atomic counter
// keeps two threads of one process apart. temporary_owner parses this format, so the two must
// change together.
std::filesystem::path temporary_name(const std::filesystem::path& file, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    const auto name =
        fmt::format(".{}.{}-{}-{}.tmp", file.filename().string(), ::getpid(), counter++, attempt);
    return file.parent_path() / name;
}

// The process id in a temporary name of ours for this file (".<name>.<pid>-<n>-<m>.tmp"), or none.
std::optional<pid_t> temporary_owner(std::string_view candidate, std::string_view file_name) {
    const std::string prefix = fmt::format(".{}.", file_name);
    if (!candidate.starts_with(prefix) || !candidate.ends_with(".tmp")) return std::nullopt;
    candidate.remove_prefix(prefix.size());
    candidate.remove_suffix(4);
    // Three decimal numbers joined by '-'.
    std::array<unsigned long long, 3> numbers{};
    // Each number must have at least one digit, and a '-' must follow all but the last: "1234-0-2"
    // yields 1234, 0 and 2, while "1234-0" stops at the missing second '-'.
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const auto [end, error] =
            std::from_chars(candidate.data(), candidate.data() + candidate.size(), numbers[i]);
        if (error != std::errc{} || end == candidate.data()) return std::nullopt;
        candidate.remove_prefix(static_cast<std::size_t>(end - candidate.data()));
        if (i + 1 < numbers.size()) {
            if (!candidate.starts_with('-')) return std::nullopt;
            candidate.remove_prefix(1);
        }
    }
    // Text after the third number disqualifies the name. Zero is refused because kill() would take
    // it as the caller's process group, and a value above INT_MAX would not survive the cast.
    if (!candidate.empty() || numbers[0] == 0 || numbers[0] > static_cast<unsigned long long>(INT_MAX))
        return std::nullopt;
    return static_cast<pid_t>(numbers[0]);
}

// Signal 0 delivers nothing and only tests for existence. Only ESRCH counts as gone: EPERM means
// that the process exists under another account, so its file must stay.
bool process_gone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace

void remove_stale_temporaries(const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::weakly_canonical(file, error);
    if (error) return;
    const std::string file_name = target.filename().string();
    // A bare file name has no parent path, and an empty path cannot be iterated.
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    std::filesystem::directory_iterator entries(folder, error);
    if (error) return;
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        if (error) return;
        const std::string name = entries->path().filename().string();
        const auto owner = temporary_owner(name, file_name);
        // A writer that is still running owns its file; one left by a process that ended is stale.
        if (!owner || !process_gone(*owner)) continue;
        std::error_code ignored;
        // The status is that of the entry itself, not of what a link points to, so a link or a
        // folder that happens to bear such a name is left in place. A failed removal is ignored,
        // as the clean-up must not stop a save.
        if (entries->symlink_status(ignored).type() == std::filesystem::file_type::regular)
            std::filesystem::remove(entries->path(), ignored);
    }
}

namespace {

// write() may accept only part of the bytes, so the loop drops what was taken and offers the rest.
// Empty contents write nothing and succeed.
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
    // Links are resolved here because rename() would otherwise replace the link itself. The weak
    // form also accepts a path whose last part does not exist yet.
    const std::filesystem::path target = std::filesystem::weakly_canonical(file, error);
    if (error) return make_error(error.message());
    struct stat old_file {};
    const bool replacing = ::stat(target.c_str(), &old_file) == 0;
    if (replacing && S_ISDIR(old_file.st_mode)) return make_error(std::strerror(EISDIR));
    // A device or a pipe is never replaced by a file of ours.
    if (replacing && !S_ISREG(old_file.st_mode)) return make_error("ce n'est pas un fichier ordinaire");
    if (target.filename().empty()) return make_error("nom de fichier vide");
    remove_stale_temporaries(target);

    FileDescriptor descriptor;
    std::filesystem::path temporary;
    for (unsigned attempt = 0; !descriptor.valid() && attempt < 16; ++attempt) {
        temporary = temporary_name(target, attempt);
        // O_EXCL makes the call fail on an existing name instead of reusing that file. Such a
        // clash moves on to the next name, up to 16 tries; other errors end the save at once.
        descriptor = FileDescriptor(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!descriptor.valid() && errno == ENOENT) return make_error("dossier introuvable");
        if (!descriptor.valid() && errno != EEXIST) return make_error(describe_errno());
    }
    if (!descriptor.valid()) return make_error(describe_errno());
    // Created only after the open succeeded, so the guard never deletes a file that this call did
    // not make.
    TemporaryFile guard(temporary);

    // The mode given to open() is reduced by the umask, so the old permissions have to be set
    // explicitly.
    if (replacing && ::fchmod(descriptor.get(), old_file.st_mode & 07777) != 0)
        return make_error(describe_errno());
    if (auto written = write_all(descriptor.get(), contents); !written) return written;
    // The data must reach the disk before the rename; otherwise a power cut could leave the
    // target's name on an incomplete file.
    if (::fsync(descriptor.get()) != 0) return make_error(describe_errno());
    // Some file systems report a failed write only at close, so the result is checked while the
    // old file is still in place.
    if (!descriptor.close()) return make_error(describe_errno());
    if (::rename(temporary.c_str(), target.c_str()) != 0) return make_error(describe_errno());
    guard.keep();
    return {};
}

} // namespace tavirex
