/*
 * Runs real programs and judges the launch calls by what comes back or is left behind: an exit
 * status, an error text, files in a temporary folder, an entry under /proc. run_program waits up
 * to a limit, start_program hands back a child to be asked later, and open_url goes through
 * xdg-open, which a second fixture replaces by a script. Some tests change PATH or the SIGPIPE
 * action for the whole process and put them back, so they must not run at the same time in one
 * process.
 */
#include "platform/process_launch.h"
#include "support/temp_working_folder.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tavirex {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Args = std::vector<std::string>;

class ProcessLaunchTest : public ::testing::Test {
  protected:
    std::string path(std::string_view name) const { return (folder_ / name).string(); }
    // A missing or empty file gives an empty string, so a program that wrote nothing shows up as a
    // failed comparison.
    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    test_support::TempFolder temp_{"tavirex-launch-"};
    // Initialised from temp_, which must therefore stay declared before it.
    const fs::path& folder_ = temp_.path();
};

// An argument full of what a shell would act on.
const std::string kHostileArgument = "a b; touch pwned && echo $(id) `id` \"q\" 'r' * | > < \\ $HOME\nend";

TEST_F(ProcessLaunchTest, ReportsTheExitStatus) {
    const struct {
        Args arguments;
        int status;
    } cases[] = {{{"true"}, 0}, {{"false"}, 1}, {{"sh", "-c", "exit 7"}, 7}};
    for (const auto& c : cases) {
        const Result<int> status = run_program(c.arguments, 5s);
        ASSERT_TRUE(status) << c.arguments.back() << ": " << status.error();
        EXPECT_EQ(*status, c.status) << c.arguments.back();
    }
}

TEST_F(ProcessLaunchTest, FailsClearlyWhenNothingCanBeStarted) {
    // An empty list and an empty program name count alike as no program. The last case passes a
    // length of 3 because a string built from the literal alone would end at the null, leaving
    // just "a".
    const struct {
        Args arguments;
        std::string fragment;
    } cases[] = {
        {{"tavirex-no-such-program"}, "Impossible de lancer tavirex-no-such-program"},
        {{"/nonexistent/tool", "x"}, "Impossible de lancer /nonexistent/tool"},
        {{}, "Aucun programme"},
        {{""}, "Aucun programme"},
        {{"echo", std::string("a\0b", 3)}, "caractère nul"},
    };
    for (const auto& c : cases) {
        const Result<int> status = run_program(c.arguments, 5s);
        ASSERT_FALSE(status) << c.fragment;
        EXPECT_NE(status.error().find(c.fragment), std::string::npos) << status.error();
    }
}

TEST_F(ProcessLaunchTest, PassesEveryArgumentVerbatim) {
    // Each argument a file name of its own: no word splitting, no command after ';', no expansion.
    const std::string second = "$(id) `x` \"q\" *";
    // touch makes one file per argument, so the folder's listing shows how the arguments were
    // split: a third name, such as pwned, would mean a shell had read them. Neither text may hold
    // a slash, which a file name cannot contain.
    ASSERT_TRUE(run_program(Args{"touch", path(kHostileArgument), path(second)}, 5s));
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{kHostileArgument, second}));

    // The same text arrives byte for byte (the positional parameter is never parsed again).
    const std::string out = path("out");
    // The argument after the script becomes $0, so the second "sh" only fills that place; the text
    // is $1 and the output file $2. printf %s adds no newline, which lets the comparison be exact.
    ASSERT_TRUE(run_program(Args{"sh", "-c", "printf %s \"$1\" > \"$2\"", "sh", kHostileArgument, out}, 5s));
    EXPECT_EQ(read(out), kHostileArgument);
}

TEST_F(ProcessLaunchTest, GivesTheProgramOnlyTheStandardStreamsAndDefaultSignals) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0); // inheritable on purpose
    // $$ is the shell's own process id, so the script inspects its own descriptors. It exits 0
    // only when the pipe's read end is absent and descriptor 0 links to /dev/null.
    const std::string probe = "[ ! -e /proc/$$/fd/" + std::to_string(pipe_fds[0]) +
                              " ] && [ \"$(readlink /proc/$$/fd/0)\" = /dev/null ]";
    const Result<int> status = run_program(Args{"sh", "-c", probe}, 5s);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    ASSERT_TRUE(status) << status.error();
    EXPECT_EQ(*status, 0) << "a descriptor of this process leaked, or standard input is not /dev/null";

    // An ignored SIGPIPE here is not inherited: the program dies of it.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    // An ignored signal stays ignored across exec, so without a reset for the child the kill would
    // do nothing and the shell would exit 0. Death by a signal comes back as an error naming its
    // number, not as a status.
    const Result<int> piped = run_program(Args{"sh", "-c", "kill -PIPE $$; exit 0"}, 5s);
    std::signal(SIGPIPE, previous);
    ASSERT_FALSE(piped);
    EXPECT_NE(piped.error().find("signal " + std::to_string(SIGPIPE)), std::string::npos) << piped.error();
}

TEST_F(ProcessLaunchTest, KillsAProgramThatOutlivesItsLimit) {
    const auto start = std::chrono::steady_clock::now();
    const Result<int> status = run_program(Args{"sleep", "30"}, 100ms);
    // Far below the 30 s sleep, so the limit ended the run, not the program.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    ASSERT_FALSE(status);
    EXPECT_NE(status.error().find("sleep ne s'est pas terminé en 100 ms"), std::string::npos)
        << status.error();
}

TEST_F(ProcessLaunchTest, WaitsWithABoundAndCollectsADroppedChild) {
    Result<ChildProcess> child = start_program(Args{"sleep", "0.3"});
    ASSERT_TRUE(child) << child.error();
    // A zero bound asks without waiting.
    EXPECT_EQ(child->wait_for(0ms).state, ProgramState::Running);
    const ProgramStatus ended = child->wait_for(5s);
    EXPECT_EQ(ended.state, ProgramState::Exited);
    EXPECT_EQ(ended.code, 0);
    EXPECT_EQ(child->wait_for(0ms).state, ProgramState::Exited); // asked again: the same answer

    // Kept outside the block, since the pid is needed after its ChildProcess is gone.
    pid_t pid = -1;
    {
        Result<ChildProcess> dropped = start_program(Args{"sleep", "0.2"});
        ASSERT_TRUE(dropped) << dropped.error();
        pid = dropped->pid();
    }
    // Collected once it ends: no zombie left behind.
    const fs::path entry = "/proc/" + std::to_string(pid);
    // An ended child keeps its /proc entry until its parent collects it, so the entry going away
    // shows the collection. A hundred looks 50 ms apart allow about 5 s.
    for (int i = 0; i < 100 && fs::exists(entry); ++i)
        std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(fs::exists(entry));
}

// xdg-open replaced by a script first on PATH: it records its arguments and answers as the test says.
class OpenUrlTest : public ProcessLaunchTest {
  protected:
    void SetUp() override {
        ProcessLaunchTest::SetUp();
        const char* path_variable = std::getenv("PATH");
        previous_path_ = path_variable ? path_variable : "/usr/bin:/bin";
        // The earlier search path stays behind this folder, so the fake script can still find
        // programs such as sleep.
        fs::create_directory(folder_ / "bin");
        ::setenv("PATH", ((folder_ / "bin").string() + ":" + previous_path_).c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", previous_path_.c_str(), 1);
        ProcessLaunchTest::TearDown();
    }

    void fake_xdg_open(std::string_view then) {
        const fs::path script = folder_ / "bin" / "xdg-open";
        // Records the argument count, then the arguments, and runs `then` last so that it decides
        // the exit status. The stream is a temporary, closed at the end of the statement: a script
        // still open for writing could not be executed.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << path("args") << "'\n"
                              << then << "\n";
        fs::permissions(script, fs::perms::owner_all);
    }
    std::string recorded() const { return read(path("args")); }

    std::string previous_path_;
};

TEST_F(OpenUrlTest, HandsTheAddressUnchangedToXdgOpen) {
    fake_xdg_open("exit 0");
    const std::string url = "file:///home/op/Tutoriel géneral.html;" + kHostileArgument;
    const Status opened = open_url(url);
    ASSERT_TRUE(opened) << opened.error();
    // The leading 1 is the argument count: spaces, quotes and a newline did not split the address.
    EXPECT_EQ(recorded(), "1\n" + url + "\n");
}

TEST_F(OpenUrlTest, ReportsAHandlerThatFails) {
    fake_xdg_open("exit 3");
    const Status opened = open_url("https://example.org/");
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error().find("https://example.org/ : xdg-open a échoué (code 3)"), std::string::npos)
        << opened.error();
}

TEST_F(OpenUrlTest, ReportsAMissingHandler) {
    ::setenv("PATH", (folder_ / "bin").string().c_str(), 1); // an empty folder only
    // TearDown puts PATH back even if an assertion ends the test early.
    const Status opened = open_url("https://example.org/");
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error().find("Impossible de lancer xdg-open"), std::string::npos) << opened.error();
}

TEST_F(OpenUrlTest, TakesAHandlerStillRunningAsOpened) {
    fake_xdg_open("exec sleep 1"); // a browser run in the foreground
    // The handler lasts 1 s but open_url is given 200 ms, so a return within 900 ms shows that it
    // did not wait for the end.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(open_url("https://example.org/", 200ms));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 900ms);
}

TEST_F(OpenUrlTest, RefusesAnAddressReadAsAnOption) {
    fake_xdg_open("exit 0");
    for (const std::string_view url : {"--manual", "-x", ""}) {
        EXPECT_FALSE(open_url(url)) << url;
    }
    // The script would have written this file whatever its arguments, so its absence shows that
    // all three were refused before a launch.
    EXPECT_FALSE(fs::exists(path("args"))) << "xdg-open was run";
}

} // namespace
} // namespace tavirex
