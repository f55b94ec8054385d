#pragma once
// The test PulseAudio server of scripts/test-services, driven through its own tools: tones made with sox,
// played with paplay into a sink, recorded with parec from a monitor, and measured with sox's stat.

#include "platform/process_launch.h"
#include "support/missing_service.h"
#include "support/program_output.h"
#include "support/temp_working_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tavirex::test_support {

// The descriptions under which the test server's devices are listed.
inline constexpr const char* kCodecDevice = "USB Audio CODEC Analog Stereo";
inline constexpr const char* kSpeakersDevice = "Built-in Audio Analog Stereo";
inline constexpr const char* kMicrophoneDevice = "Built-in Audio Microphone";

inline bool sound_server_running() {
    if (!std::getenv("PULSE_SERVER")) return false;
    const auto info = run_for_output({"pactl", "info"}, std::chrono::seconds(10));
    return info && info->exit_code == 0;
}

} // namespace tavirex::test_support

// Ends the current test (or its SetUp) without the test sound server: skipped, or failed under CI, where
// scripts/test always starts it.
#define TAVIREX_REQUIRE_SOUND_SERVER()                                                                       \
    do {                                                                                                     \
        if (!::tavirex::test_support::sound_server_running())                                                \
            TAVIREX_SKIP_MISSING_SERVICE("no test sound server (run through scripts/test)");                 \
    } while (false)

namespace tavirex::test_support {

// Runs a tool to its end; true on exit status 0.
inline bool run_tool(const std::vector<std::string>& arguments) {
    const auto output = run_for_output(arguments);
    return output && output->exit_code == 0;
}

// A 16-bit WAV sine tone.
inline bool make_tone(const std::filesystem::path& file, int hz, double seconds, int rate = 48000,
                      int channels = 1, double volume = 0.5) {
    return run_tool({"sox", "-n", "-r", std::to_string(rate), "-c", std::to_string(channels), "-b", "16",
                     file.string(), "synth", std::to_string(seconds), "sine", std::to_string(hz), "vol",
                     std::to_string(volume)});
}

// parec into a raw 16-bit mono 48 kHz file until stopped.
class Recording {
  public:
    Recording(const std::string& source, std::filesystem::path file) : file_(std::move(file)) {
        const std::vector<std::string> arguments{
            "parec", "--device=" + source, "--rate=48000", "--channels=1", "--format=s16le",
            "--raw", "--latency-msec=20",  file_.string()};
        auto started = start_program(arguments);
        if (started) child_.emplace(std::move(*started));
    }
    ~Recording() { stop(); }
    bool running() const { return child_.has_value(); }
    const std::filesystem::path& stop() {
        if (child_) child_->kill();
        child_.reset();
        return file_;
    }

  private:
    std::filesystem::path file_;
    std::optional<ChildProcess> child_;
};

struct ToneStats {
    double rough_frequency = 0;
    double rms_amplitude = 0;
    double maximum_amplitude = 0;
};

// sox's stat text of a raw recording made by Recording, after the sox `effects` (a trim, a silence cut);
// none when sox fails.
inline std::optional<std::string> recording_stat(const std::filesystem::path& raw,
                                                 const std::vector<std::string>& effects) {
    std::vector<std::string> arguments{"sox", "-t", "raw", "-r", "48000",      "-e", "signed",
                                       "-b",  "16", "-c",  "1",  raw.string(), "-n"};
    arguments.insert(arguments.end(), effects.begin(), effects.end());
    arguments.push_back("stat");
    const auto output = run_for_output(arguments);
    if (!output || output->exit_code != 0) return std::nullopt;
    return output->text;
}

// The figure after `name` (a regular expression, such as "RMS\\s+amplitude") in a stat text; -1 when absent.
inline double stat_field(const std::string& stat, const std::string& name) {
    std::smatch match;
    const std::regex pattern(name + R"(:\s*(-?[0-9.]+))");
    return std::regex_search(stat, match, pattern) ? std::stod(match[1]) : -1.0;
}

// sox's stat of `length` seconds from `start` of a raw recording made by Recording.
inline std::optional<ToneStats> tone_stats(const std::filesystem::path& raw, double start, double length) {
    const auto stat = recording_stat(raw, {"trim", std::to_string(start), std::to_string(length)});
    if (!stat) return std::nullopt;
    return ToneStats{stat_field(*stat, "Rough\\s+frequency"), stat_field(*stat, "RMS\\s+amplitude"),
                     stat_field(*stat, "Maximum\\s+amplitude")};
}

// Plays a file into a sink with paplay, to its end.
inline bool play_into(const std::string& sink, const std::filesystem::path& file) {
    return run_tool({"paplay", "--device=" + sink, file.string()});
}

} // namespace tavirex::test_support

namespace tavirex::test_support {

// A capture device of its own ("Unplug Test CODEC <n>", fed by playing into the returned feed sink), loaded
// for one test and unloaded on demand, so a test can pull it out without disturbing the shared devices.
class PluggableCodec {
  public:
    explicit PluggableCodec(const std::string& tag)
        : feed_("unplug_feed_" + tag), description_("Unplug Test CODEC " + tag) {
        feed_module_ = load({"module-null-sink", "sink_name=" + feed_, "rate=48000", "channels=1",
                             "sink_properties=\"device.description='Unplug feed " + tag + "'\""});
        plug();
    }
    ~PluggableCodec() {
        unplug();
        if (!feed_module_.empty()) run_tool({"pactl", "unload-module", feed_module_});
    }
    bool plug() {
        if (source_module_.empty())
            source_module_ = load({"module-remap-source", "source_name=" + feed_ + "_codec",
                                   "master=" + feed_ + ".monitor", "channels=1",
                                   "source_properties=\"device.description='" + description_ + "'\""});
        return !source_module_.empty();
    }
    void unplug() {
        if (source_module_.empty()) return;
        run_tool({"pactl", "unload-module", source_module_});
        source_module_.clear();
    }
    const std::string& description() const { return description_; }
    const std::string& feed() const { return feed_; }

  private:
    static std::string load(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"pactl", "load-module"});
        const auto output = run_for_output(arguments);
        if (!output || output->exit_code != 0) return {};
        std::string index = output->text;
        while (!index.empty() && (index.back() == '\n' || index.back() == ' '))
            index.pop_back();
        return index;
    }
    std::string feed_, description_, feed_module_, source_module_;
};

} // namespace tavirex::test_support

namespace tavirex::test_support {

// A sound server of the test's own, started with the given configuration lines after its socket's, for the
// tests that unload its devices without disturbing the shared one. While it lives PULSE_SERVER names it
// (programs started meanwhile and the audio layer's next connection use it); the audio layer must hold no
// connection when it starts or ends.
class PrivateSoundServer {
  public:
    explicit PrivateSoundServer(const std::vector<std::string>& lines) {
        if (const char* shared = std::getenv("PULSE_SERVER")) shared_ = shared;
        const std::string dir = folder_.path().string();
        std::string config =
            "load-module module-native-protocol-unix auth-anonymous=1 socket=" + dir + "/native\n";
        for (const auto& line : lines)
            config += line + "\n";
        write_file(folder_.path() / "default.pa", config);
        // The server's own folders, inherited from this process for the time of its start.
        const std::vector<std::pair<const char*, std::string>> variables{
            {"HOME", dir}, {"XDG_RUNTIME_DIR", dir}, {"PULSE_RUNTIME_PATH", dir}, {"PULSE_STATE_PATH", dir}};
        std::vector<std::optional<std::string>> saved;
        for (const auto& [name, value] : variables) {
            const char* old = std::getenv(name);
            saved.push_back(old ? std::optional<std::string>(old) : std::nullopt);
            ::setenv(name, value.c_str(), 1);
        }
        const std::vector<std::string> arguments{"pulseaudio",
                                                 "-n",
                                                 "-F",
                                                 dir + "/default.pa",
                                                 "--daemonize=no",
                                                 "--exit-idle-time=-1",
                                                 "--disallow-exit",
                                                 "--use-pid-file=no",
                                                 "--log-target=file:" + dir + "/pulseaudio.log"};
        auto started = start_program(arguments);
        for (std::size_t i = 0; i < variables.size(); ++i) {
            if (saved[i])
                ::setenv(variables[i].first, saved[i]->c_str(), 1);
            else
                ::unsetenv(variables[i].first);
        }
        if (!started) return;
        child_.emplace(std::move(*started));
        ::setenv("PULSE_SERVER", ("unix:" + dir + "/native").c_str(), 1);
        for (int i = 0; i < 150 && !ready_; ++i) {
            ready_ = run_tool({"pactl", "info"});
            if (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    ~PrivateSoundServer() {
        if (child_) child_->kill();
        if (shared_)
            ::setenv("PULSE_SERVER", shared_->c_str(), 1);
        else
            ::unsetenv("PULSE_SERVER");
    }
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    bool ready() const { return ready_; }

    // Unloads every module that made a sink (and so the sources fed by their monitors).
    bool unload_every_sink() {
        const auto modules = run_for_output({"pactl", "list", "short", "modules"});
        if (!modules || modules->exit_code != 0) return false;
        std::istringstream lines(modules->text);
        bool all = true;
        for (std::string line; std::getline(lines, line);)
            if (line.find("module-null-sink") != std::string::npos)
                all = run_tool({"pactl", "unload-module", line.substr(0, line.find('\t'))}) && all;
        return all;
    }

  private:
    static void write_file(const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path) << text;
    }

    TempFolder folder_{"tavirex-sound-"};
    std::optional<std::string> shared_;
    std::optional<ChildProcess> child_;
    bool ready_ = false;
};

} // namespace tavirex::test_support
