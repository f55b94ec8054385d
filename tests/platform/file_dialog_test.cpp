// The polled file-open dialog, driven by small programs that answer as the desktop's dialog does: the path
// on standard output and exit status 0, or status 1 when cancelled.

#include "platform/file_dialog.h"

#include <gtest/gtest.h>
#include <thread>

namespace tavirex {
namespace {

using namespace std::chrono_literals;

// Polls every 10 ms until the dialog answers; counts the polls that found it still open.
std::optional<DialogAnswer> answer_of(FileOpenDialog& dialog, int& waiting_polls) {
    for (int i = 0; i < 500; ++i) {
        const auto start = std::chrono::steady_clock::now();
        auto answer = dialog.poll();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 200ms); // a poll never waits for the operator
        if (answer) return answer;
        ++waiting_polls;
        std::this_thread::sleep_for(10ms);
    }
    return std::nullopt;
}

std::vector<std::string> shell(std::string script) {
    return {"sh", "-c", std::move(script)};
}

TEST(FileOpenDialog, ArgumentsNameTheFilterAndPassTheTitleVerbatim) {
    EXPECT_EQ(FileOpenDialog::zenity_arguments("Fichier ; $(id)", "Audio MP3", "*.mp3"),
              (std::vector<std::string>{"zenity", "--file-selection", "--title=Fichier ; $(id)",
                                        "--file-filter=Audio MP3 | *.mp3"}));
}

TEST(FileOpenDialog, TheChosenPathComesBackWhileFramesGoOn) {
    auto dialog =
        FileOpenDialog::start(shell("sleep 0.3; printf '%s\\n' '/home/op/Mes sons/CQ «DX»; x.mp3'"));
    ASSERT_TRUE(dialog.ok()) << dialog.error();
    int waiting = 0;
    const auto answer = answer_of(*dialog, waiting);
    ASSERT_TRUE(answer);
    EXPECT_GT(waiting, 5);
    ASSERT_TRUE(answer->path);
    EXPECT_EQ(*answer->path, "/home/op/Mes sons/CQ «DX»; x.mp3");
}

TEST(FileOpenDialog, CancelledFailedOrGarbledDialogsGiveNoPath) {
    const char* scripts[] = {
        "exit 1",                               // cancelled
        "printf '/tmp/a.mp3\\n'; exit 5",       // an error after printing
        "exit 0",                               // nothing chosen
        "printf '/tmp/a.mp3\\n/tmp/b.mp3\\n'",  // two lines are no single path
        "head -c 70000 /dev/zero | tr '\\0' a", // more than any path
        "kill -9 $$",                           // killed
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        auto dialog = FileOpenDialog::start(shell(script));
        ASSERT_TRUE(dialog.ok());
        int waiting = 0;
        const auto answer = answer_of(*dialog, waiting);
        ASSERT_TRUE(answer);
        EXPECT_FALSE(answer->path);
    }
    EXPECT_FALSE(FileOpenDialog::start({"no-such-dialog-program"}).ok());
}

TEST(FileOpenDialog, CancelEndsARunningDialog) {
    auto dialog = FileOpenDialog::start(shell("sleep 30"));
    ASSERT_TRUE(dialog.ok());
    EXPECT_FALSE(dialog->poll());
    dialog->cancel();
    const auto answer = dialog->poll();
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->path);
}

} // namespace
} // namespace tavirex
