#include "gui/windows/menu/local_page.h"
#include "support/temp_working_folder.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace tavirex {
namespace {

namespace fs = std::filesystem;

TEST(LocalPageUrl, JoinsTheFolderAndTheFileWithoutEscaping) {
    EXPECT_EQ(local_page_url("C:\\Radio", "Tutoriel géneral.html"), "file:///C:/Radio/Tutoriel géneral.html");
    EXPECT_EQ(local_page_url("/home/op/radio", "Tutoriel compilation.html"),
              "file:///home/op/radio/Tutoriel compilation.html");
    EXPECT_EQ(local_page_url("/", "guide.html"), "file:///guide.html");
    EXPECT_EQ(local_page_url("/home/op/", "guide.html"), "file:///home/op/guide.html");
}

// A temporary working folder with one guide in it, and xdg-open replaced by a script first on PATH.
class OpenLocalPageTest : public ::testing::Test {
  protected:
    static constexpr const char* kGuide = "Tutoriel géneral.html";

    void SetUp() override {
        std::ofstream(folder_ / kGuide) << "<html></html>\n";
        const char* path = std::getenv("PATH");
        previous_path_ = path ? path : "/usr/bin:/bin";
        fs::create_directory(folder_ / "bin");
        ::setenv("PATH", ((folder_ / "bin").string() + ":" + previous_path_).c_str(), 1);
    }
    void TearDown() override { ::setenv("PATH", previous_path_.c_str(), 1); }

    void fake_xdg_open(int exit_status) {
        const fs::path script = folder_ / "bin" / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\nexit " << exit_status << "\n";
        fs::permissions(script, fs::perms::owner_all);
    }

    test_support::TempWorkingFolder temp_{"tavirex-guide "};
    const fs::path& folder_ = temp_.path();
    std::string previous_path_;
};

TEST_F(OpenLocalPageTest, OpensTheGuideOfTheWorkingFolder) {
    std::vector<std::string> opened;
    const UrlOpener record = [&](std::string_view url) {
        opened.emplace_back(url);
        return Status{};
    };
    ASSERT_TRUE(open_local_page_now(kGuide, record));
    EXPECT_EQ(opened, std::vector<std::string>{"file://" + (folder_ / kGuide).string()});

    const Status missing = open_local_page_now("Tutoriel absent.html", record);
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("Tutoriel absent.html introuvable"), std::string::npos) << missing.error();
    EXPECT_EQ(opened.size(), 1u) << "a missing guide was handed to the browser";

    const Status refused =
        open_local_page_now(kGuide, [](std::string_view) { return Status{make_error("non")}; });
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "non");
}

// A failure shows as one console line, written by the launch's own thread.
TEST_F(OpenLocalPageTest, ReportsAFailureOnTheConsole) {
    static RecordingConsole console; // outlives the launch threads
    fake_xdg_open(4);
    open_local_page(kGuide, console);
    open_local_page("absent.html", console);
    for (int i = 0; i < 200 && console.count("non ouvert") < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(console.count("⚠️ Guide Tutoriel géneral.html non ouvert : Impossible d'ouvrir file://"),
              1u);
    EXPECT_EQ(console.count("xdg-open a échoué (code 4)\n"), 1u);
    EXPECT_EQ(console.count("⚠️ Guide absent.html non ouvert : "), 1u);
    EXPECT_EQ(console.count("absent.html introuvable\n"), 1u);

    fake_xdg_open(0);
    open_local_page(kGuide, console);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(console.lines().size(), 2u) << "a guide that opened was reported";
}

} // namespace
} // namespace tavirex
