/*
 * Settles the start choices from arguments, stored settings, translation files and the process's
 * own paths. The renderer from the arguments is passed on as the default that a stored text may
 * replace. The language tables have to be loaded before the stored language is applied, since that
 * step checks the language against them. Filesystem errors come back as an empty value or a false,
 * not as exceptions.
 */
#include "gui/window_frame/start_choices.h"

#include "gui/app/language/language_file.h"
#include "platform/app_version.h"

#include <fmt/format.h>
#include <system_error>

namespace tavirex {
namespace {

// With the error_code overload a missing or unreadable path counts as no file instead of throwing;
// a folder of that name is refused too.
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
    // A text such as "vulkan" in lower case matches neither name and ends here.
    return chosen;
}

std::vector<std::string> load_start_language(LanguageConfig& config,
                                             const std::optional<std::filesystem::path>& executable_folder,
                                             const std::optional<std::filesystem::path>& working_folder) {
    std::vector<std::string> problems;
    bool found = false;
    // The order is the priority: the working folder is tried only when the executable's folder is
    // unknown, has no file, or has one that fails to load.
    for (const auto* folder : {&executable_folder, &working_folder}) {
        if (!*folder) continue;
        const auto path = **folder / kLanguageFileName;
        if (!is_file(path)) continue;
        found = true;
        const Status loaded = load_language_file(config, path);
        if (loaded.ok()) return problems; // a broken file passed over is still named
        problems.push_back(
            fmt::format("Fichier de traduction {} illisible : {}", path.string(), loaded.error()));
    }
    // `found` keeps this line for the case of no file at all; files that failed have already added
    // their own.
    if (!found)
        problems.push_back(fmt::format("Fichier de traduction {} introuvable : les libellés restent en clés",
                                       kLanguageFileName));
    return problems;
}

void apply_stored_language(LanguageConfig& config, const SettingsMap& settings) {
    if (const auto it = settings.find("active_language"); it != settings.end())
        config.active_language = it->second;
    // Checked after the replacement, so that it judges the language that will really be used.
    if (!config.translations.empty() &&
        !config.translations.contains(std::string_view(config.active_language)))
        config.active_language = kFallbackLanguage;
}

std::string initial_title() {
    return fmt::format("Tavirex - V{}", version_text());
}

std::optional<std::filesystem::path> executable_folder() {
    std::error_code error;
    // This is Linux's link to the running program; where it cannot be read, the caller gets no
    // folder.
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
