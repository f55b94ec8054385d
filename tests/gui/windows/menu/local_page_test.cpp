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

TEST(LocalPageUrl, JoinsTheFolderAndTheFilePercentEncoded) {
    struct Case {
        const char* folder;
        const char* file;
        const char* url;
    };
    // Letters, digits and - . _ ~ stay as they are, slashes still separate, and other bytes become
    // % and two hex digits: é is two bytes in UTF-8, hence %C3%A9. A drive path gains a leading
    // slash, and a folder that already ends in a slash gets no second one.
    const Case cases[] = {
        {"C:\\Radio", "Tutoriel géneral.html", "file:///C:/Radio/Tutoriel%20g%C3%A9neral.html"},
        {"/home/op/radio", "Tutoriel compilation.html", "file:///home/op/radio/Tutoriel%20compilation.html"},
        {"/", "guide.html", "file:///guide.html"},
        {"/home/op/", "guide.html", "file:///home/op/guide.html"},
        // What a browser would take for a fragment, a query or an escape is part of the path.
        {"/home/op/radio #2", "guide.html", "file:///home/op/radio%20%232/guide.html"},
        {"/srv/what?now", "guide.html", "file:///srv/what%3Fnow/guide.html"},
        {"/srv/100%", "guide.html", "file:///srv/100%25/guide.html"},
        {"/srv/a+b&c=d", "x_y-z~.html", "file:///srv/a%2Bb%26c%3Dd/x_y-z~.html"},
        {"/srv/\xff", "g.html", "file:///srv/%FF/g.html"}, // a folder name that is not valid text
    };
    for (const Case& c : cases)
        EXPECT_EQ(local_page_url(c.folder, c.file), c.url) << c.folder;
}

// A temporary working folder with one guide in it, and xdg-open replaced by a script first on PATH.
class OpenLocalPageTest : public ::testing::Test {
  protected:
    static constexpr const char* kGuide = "Tutoriel géneral.html";

    void SetUp() override {
        std::ofstream(folder_ / kGuide) << "<html></html>\n";
        const char* path = std::getenv("PATH");
        // Copied into a string at once, because setenv may invalidate the pointer that getenv
        // returned.
        previous_path_ = path ? path : "/usr/bin:/bin";
        fs::create_directory(folder_ / "bin");
        ::setenv("PATH", ((folder_ / "bin").string() + ":" + previous_path_).c_str(), 1);
    }
    void TearDown() override { ::setenv("PATH", previous_path_.c_str(), 1); }

    void fake_xdg_open(int exit_status) {
        // Writing the script again replaces the earlier one, so a test can change the exit status
        // midway. Without the execute permission the search along PATH would pass it over.
        const fs::path script = folder_ / "bin" / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\nexit " << exit_status << "\n";
        fs::permissions(script, fs::perms::owner_all);
    }

    test_support::TempWorkingFolder temp_{"tavirex-guide "};
    // A reference into temp_, so temp_ must stay declared before it.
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
    EXPECT_EQ(opened, std::vector<std::string>{local_page_url(folder_.string(), kGuide)});
    // The folder prefix ends in a space on purpose, so a real path goes through the encoding.
    EXPECT_NE(opened.front().find("tavirex-guide%20"), std::string::npos) << opened.front();

    const Status missing = open_local_page_now("Tutoriel absent.html", record);
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("Tutoriel absent.html introuvable"), std::string::npos) << missing.error();
    EXPECT_EQ(opened.size(), 1u) << "a missing guide was handed to the browser";

    // The opener's own error text comes back unchanged.
    const Status refused =
        open_local_page_now(kGuide, [](std::string_view) { return Status{make_error("non")}; });
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "non");
}

// A failure shows as one console line, written by the launch's own thread.
TEST_F(OpenLocalPageTest, ReportsAFailureOnTheConsole) {
    static RecordingConsole console; // outlives the launch threads
    fake_xdg_open(4);
    EXPECT_TRUE(open_local_page(kGuide, console)) << "the browser's answer comes later";
    const Status missing = open_local_page("absent.html", console);
    ASSERT_FALSE(missing) << "a missing guide fails at once";
    EXPECT_EQ(missing.error(), (folder_ / "absent.html").string() + " introuvable");
    // Polls for at most 200 × 10 ms, two seconds, since the two launches finish in no fixed order.
    for (int i = 0; i < 200 && console.count("non ouvert") < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(console.count("⚠️ Guide Tutoriel géneral.html non ouvert : Impossible d'ouvrir file://"),
              1u);
    EXPECT_EQ(console.count("xdg-open a échoué (code 4)\n"), 1u);
    EXPECT_EQ(console.count("⚠️ Guide absent.html non ouvert : "), 1u);
    EXPECT_EQ(console.count("absent.html introuvable\n"), 1u);

    fake_xdg_open(0);
    EXPECT_TRUE(open_local_page(kGuide, console));
    // Success leaves no trace to wait for, so a fixed pause gives a wrong line time to appear; the
    // two lines counted next are those of the failures above.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(console.lines().size(), 2u) << "a guide that opened was reported";
}

} // namespace
} // namespace tavirex
