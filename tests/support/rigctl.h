#pragma once
// Hamlib's rigctl as the real CAT client of a proxy port: one run per command list, its standard output
// captured, its exit status checked, and a time limit.

#include "platform/result.h"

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

// rigctl -m 3073 (the IC-7300 model) on `port` at 115200 baud with `commands`; its standard output.
inline Result<std::string> rigctl(const std::string& port, const std::vector<std::string>& commands,
                                  std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    std::vector<std::string> args{"rigctl", "-m", "3073", "-r", port, "-s", "115200"};
    args.insert(args.end(), commands.begin(), commands.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto out_path =
        std::filesystem::temp_directory_path() / ("rigctl-" + std::to_string(::getpid()) + ".out");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, "rigctl", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return make_error("rigctl ne démarre pas");
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return make_error("rigctl trop long");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(out_path);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(out_path);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return make_error("rigctl a échoué (" + std::to_string(WEXITSTATUS(status)) + ") : " + text.str());
    return text.str();
}

} // namespace tavirex::test_support
