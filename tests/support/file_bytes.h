#pragma once
// Whole-file helpers for the tests that write and read files: byte for byte, relative to the test's working
// folder.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tavirex::testing {

inline void write_file(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The files of a folder, by name, so a left-over temporary file shows.
inline std::vector<std::string> file_names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Root ignores folder permissions; for as long as this lives the process acts as an ordinary user, so a
// read-only folder is read-only. Does nothing for a process that is not root.
class UnprivilegedScope {
  public:
    UnprivilegedScope() : was_root_(::geteuid() == 0) {
        if (was_root_ && ::seteuid(kNobody) != 0) throw std::runtime_error("seteuid failed");
    }
    ~UnprivilegedScope() {
        if (was_root_) (void)::seteuid(0);
    }
    UnprivilegedScope(const UnprivilegedScope&) = delete;
    UnprivilegedScope& operator=(const UnprivilegedScope&) = delete;

  private:
    static constexpr uid_t kNobody = 65534;
    bool was_root_;
};

} // namespace tavirex::testing
