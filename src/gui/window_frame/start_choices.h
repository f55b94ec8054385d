#pragma once
// Decisions of the program's start, free of any window: which renderer to run, where the translation file is
// read from, the stored language, and the first title of the main bar.

#include "database/settings_store.h"
#include "gui/app/language/language_config.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavirex {

enum class Renderer { OpenGl, GpuApi };

// The texts of `graphics_renderer` (compared exactly, case included) and the switches choosing the GPU-API
// one.
inline constexpr std::string_view kOpenGlRendererText = "OpenGL";
inline constexpr std::string_view kGpuApiRendererText = "Vulkan";
inline constexpr std::string_view kGpuApiSwitch = "--directx";
inline constexpr std::string_view kGpuApiSecondSwitch = "--vulkan";

std::string_view renderer_text(Renderer renderer);

// OpenGL unless an argument (the program's own path included) is exactly one of the two switches.
Renderer renderer_from_arguments(std::span<const std::string> arguments);

// A valid stored choice wins over `chosen`; anything else leaves it.
Renderer renderer_from_settings(Renderer chosen, const SettingsMap& settings);

// Reads "languages.json" from the executable's folder, else (missing there or failing to load) from the
// working folder. On failure the configuration stays as it was. Returns one line per file that could not be
// read (its path and the error), or a line saying no file was found.
std::vector<std::string> load_start_language(LanguageConfig& config,
                                             const std::optional<std::filesystem::path>& executable_folder,
                                             const std::optional<std::filesystem::path>& working_folder);

// A stored `active_language` replaces the configuration's. When tables were loaded and they do not list the
// language that results (stored or the file's own), French takes its place, so that it is not saved back;
// with no table loaded the choice is kept for the next start.
void apply_stored_language(LanguageConfig& config, const SettingsMap& settings);

// "Tavirex - V18.1.2": the main bar's title until the first frame sets the translated one.
std::string initial_title();

// The folder of the running executable, when the system tells it.
std::optional<std::filesystem::path> executable_folder();
std::optional<std::filesystem::path> working_folder();

} // namespace tavirex
