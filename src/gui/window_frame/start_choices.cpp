#include "gui/window_frame/start_choices.h"

#include "gui/app/language/language_file.h"
#include "platform/app_version.h"

#include <fmt/format.h>
#include <system_error>

namespace tavirex {
namespace {

bool is_file(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

std::string_view renderer_text(Renderer renderer) {
    return renderer == Renderer::GpuApi ? kGpuApiRendererText : kOpenGlRendererText;
}

Renderer renderer_from_arguments(std::span<const std::string> arguments) {
    for (const std::string& argument : arguments)
        if (argument == kGpuApiSwitch || argument == kGpuApiSecondSwitch) return Renderer::GpuApi;
    return Renderer::OpenGl;
}

Renderer renderer_from_settings(Renderer chosen, const SettingsMap& settings) {
    const auto it = settings.find("graphics_renderer");
    if (it == settings.end()) return chosen;
    if (it->second == kGpuApiRendererText) return Renderer::GpuApi;
    if (it->second == kOpenGlRendererText) return Renderer::OpenGl;
    return chosen;
}

void load_start_language(LanguageConfig& config,
                         const std::optional<std::filesystem::path>& executable_folder,
                         const std::optional<std::filesystem::path>& working_folder) {
    if (executable_folder) {
        const auto path = *executable_folder / kLanguageFileName;
        if (is_file(path) && load_language_file(config, path).ok()) return;
    }
    if (working_folder) {
        const auto path = *working_folder / kLanguageFileName;
        if (is_file(path)) (void)load_language_file(config, path);
    }
}

void apply_stored_language(LanguageConfig& config, const SettingsMap& settings) {
    if (const auto it = settings.find("active_language"); it != settings.end())
        config.active_language = it->second;
}

std::string initial_title() {
    return fmt::format("Tavirex - V{}", version_text());
}

std::optional<std::filesystem::path> executable_folder() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !exe.has_parent_path()) return std::nullopt;
    return exe.parent_path();
}

std::optional<std::filesystem::path> working_folder() {
    std::error_code error;
    auto folder = std::filesystem::current_path(error);
    if (error) return std::nullopt;
    return folder;
}

} // namespace tavirex
