#pragma once
// Temporary folders for the tests. `TempFolder` is a fresh folder removed with everything in it on
// destruction; `TempWorkingFolder` also makes it the working folder for as long as it lives (the store, the
// settings and "info.txt" are all opened relative to it) and brings the previous one back.

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace tavirex::test_support {

class TempFolder {
  public:
    // The folder's name is `prefix` followed by six random characters.
    explicit TempFolder(std::string_view prefix = "tavirex-test-") {
        std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder: " + pattern);
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

class TempWorkingFolder {
  public:
    explicit TempWorkingFolder(std::string_view prefix = "tavirex-test-")
        : folder_(prefix), previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder_.path());
    }
    ~TempWorkingFolder() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    TempWorkingFolder(const TempWorkingFolder&) = delete;
    TempWorkingFolder& operator=(const TempWorkingFolder&) = delete;

    const std::filesystem::path& path() const { return folder_.path(); }

  private:
    TempFolder folder_; // removed after the previous working folder is back
    std::filesystem::path previous_;
};

} // namespace tavirex::test_support
