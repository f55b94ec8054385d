#pragma once
// Hamlib's rigctl as the real CAT client of a proxy port: one run per command list, its standard output
// captured, its exit status checked, and a time limit.

#include "platform/result.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tavirex::test_support {

// Hamlib's numbers of the radios (`rigctl -l`).
inline constexpr int kHamlibIc7300 = 3073;
inline constexpr int kHamlibIc705 = 3085;
inline constexpr int kHamlibIc9700 = 3081;
inline constexpr int kHamlibIc7100 = 3070;
inline constexpr int kHamlibIc7610 = 3078;

// One rigctl run: its exit status and what it wrote on each stream.
struct RigctlRun {
    int status = -1; // -1: it did not start, or was killed at the limit
    std::string out;
    std::string err;
};

// rigctl -m `model` on `port` at 115200 baud with `commands`, to its end or the limit.
inline RigctlRun rigctl_run(int model, const std::string& port, const std::vector<std::string>& commands,
                            std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    std::vector<std::string> args{"rigctl", "-m", std::to_string(model), "-r", port, "-s", "115200"};
    args.insert(args.end(), commands.begin(), commands.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    static std::atomic<int> runs{0};
    const auto base = std::filesystem::temp_directory_path() /
                      ("rigctl-" + std::to_string(::getpid()) + "-" + std::to_string(runs++));
    const auto out_path = base.string() + ".out";
    const auto err_path = base.string() + ".err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, "rigctl", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    RigctlRun run;
    if (spawned != 0) return run;
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    bool killed = false;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            killed = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto slurp = [](const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        std::filesystem::remove(path);
        return text.str();
    };
    run.out = slurp(out_path);
    run.err = slurp(err_path);
    run.status = !killed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// rigctl -m 3073 (the IC-7300 model) on `port` at 115200 baud with `commands`; its standard output.
inline Result<std::string> rigctl(const std::string& port, const std::vector<std::string>& commands,
                                  std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    const RigctlRun run = rigctl_run(kHamlibIc7300, port, commands, limit);
    if (run.status == -1) return make_error("rigctl ne démarre pas ou est trop long");
    if (run.status != 0)
        return make_error("rigctl a échoué (" + std::to_string(run.status) + ") : " + run.out + run.err);
    return run.out;
}

} // namespace tavirex::test_support
