/*
 * Looks on a web page for a setup file newer than the running version and, after a Yes, hands its
 * address to a callback. The page is fetched, scanned for the highest version, and the resulting
 * address is checked once more before it is opened. That address is built from the configured
 * folder and the parsed numbers, never copied from the page's text. The same folder address serves
 * for the fetch, the building and the final check.
 */
#include "gui/window_frame/update_offer.h"

#include "database/number_text.h"
#include "platform/utf8.h"

#include <array>
#include <cstdlib>
#include <fmt/format.h>
#include <tuple>

namespace tavirex {
namespace {

constexpr std::string_view kSetupPrefix = "setup_Tavirex_v";
constexpr std::string_view kSetupSuffix = ".exe";
constexpr std::string_view kHttps = "https://";

// Compares as numbers from left to right: 18.10.0 is above 18.9.5, which a text comparison would
// reverse. Equal versions are not higher.
bool is_higher(const AppVersion& a, const AppVersion& b) {
    return std::tie(a.major, a.minor, a.patch) > std::tie(b.major, b.minor, b.patch);
}

// "18.2.0" (no leading zeros or '+'): three unsigned 32-bit numbers, nothing else.
std::optional<AppVersion> parse_version(std::string_view text) {
    std::array<std::uint32_t, 3> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::size_t dot = text.find('.');
        if ((dot == std::string_view::npos) != (i == numbers.size() - 1)) return std::nullopt;
        const auto number = parse_integer<std::uint32_t>(text.substr(0, dot));
        if (!number) return std::nullopt;
        numbers[i] = *number;
        text.remove_prefix(dot == std::string_view::npos ? text.size() : dot + 1);
    }
    return AppVersion{numbers[0], numbers[1], numbers[2]};
}

std::string setup_file_name(const AppVersion& version) {
    return fmt::format("{}{}.{}.{}{}", kSetupPrefix, version.major, version.minor, version.patch,
                       kSetupSuffix);
}

std::string update_server() {
    // The variable is read on the first call only, so later changes to it have no effect. Set but
    // empty, it counts as not set.
    static const std::string server = [] {
        const char* chosen = std::getenv(kUpdateServerVariable);
        return std::string(chosen != nullptr && chosen[0] != '\0' ? chosen : kUpdateServer);
    }();
    return server;
}

} // namespace

std::string update_folder_url(std::string_view server) {
    if (!server.starts_with(kHttps) || server.size() == kHttps.size()) return {};
    // Only a host and port may follow the scheme. Even a closing slash is refused, because the
    // folder path brings its own.
    if (server.substr(kHttps.size()).find_first_of("/?#@") != std::string_view::npos) return {};
    return std::string(server) + std::string(kUpdateFolderPath);
}

UpdateCheckSettings default_update_check_settings() {
    UpdateCheckSettings settings;
    settings.folder_url = update_folder_url(update_server());
    settings.http.connect_timeout = std::chrono::seconds(3);
    settings.http.total_timeout = std::chrono::seconds(3);
    settings.http.max_body_bytes = 10 * kMebibyte;
    settings.http.https_only = true;
    if (const char* authorities = std::getenv(kUpdateCaFileVariable)) settings.http.ca_file = authorities;
    return settings;
}

std::optional<UpdateOffer> find_update_offer(std::string_view page, AppVersion running,
                                             std::string_view folder_url) {
    AppVersion best = running;
    std::optional<UpdateOffer> offer;
    // The search resumes just after the prefix, not after the suffix, so a cut-off name followed
    // by a whole one fails to parse without hiding the whole one.
    for (std::size_t at = page.find(kSetupPrefix); at != std::string_view::npos;
         at = page.find(kSetupPrefix, at + kSetupPrefix.size())) {
        const std::size_t start = at + kSetupPrefix.size();
        const std::size_t end = page.find(kSetupSuffix, start);
        // With no suffix from here to the end, no later prefix can have one either.
        if (end == std::string_view::npos) break;
        const auto version = parse_version(page.substr(start, end - start));
        if (!version || !is_higher(*version, best)) continue;
        // Raising the bar at each hit drops duplicates and lower versions: with 18.1.2 running and
        // 18.2.0, 18.1.9, 18.2.0 listed, only the first makes an offer.
        best = *version;
        offer = UpdateOffer{best, std::string(folder_url) + setup_file_name(best)};
    }
    return offer;
}

bool is_openable_offer(std::string_view url, std::string_view folder_url) {
    if (!folder_url.starts_with(kHttps) || !url.starts_with(folder_url)) return false;
    const std::string_view name = url.substr(folder_url.size());
    if (!name.starts_with(kSetupPrefix) || !name.ends_with(kSetupSuffix)) return false;
    // The prefix holds no dot, so it cannot overlap the suffix and the length cannot go below
    // zero.
    const auto version = parse_version(
        name.substr(kSetupPrefix.size(), name.size() - kSetupPrefix.size() - kSetupSuffix.size()));
    // The rebuilt name must match to the byte, which leaves one accepted spelling for each
    // version.
    return version && name == setup_file_name(*version);
}

std::optional<UpdateOffer> fetch_update_offer(const UpdateCheckSettings& settings, AppVersion running) {
    if (settings.folder_url.empty()) return std::nullopt;
    const HttpReply reply = http_get(settings.folder_url, settings.http);
    if (!reply.ok()) return std::nullopt;
    // The offer owns its strings, so nothing in it refers to the page text once this returns.
    return find_update_offer(replace_invalid_utf8(reply.body), running, settings.folder_url);
}

std::string update_question(const AppVersion& offered) {
    return fmt::format(
        "Une version plus récente ({}.{}.{}) de l'application est disponible sur le serveur.\n\n"
        "Voulez-vous ouvrir votre navigateur pour la télécharger ?",
        offered.major, offered.minor, offered.patch);
}

bool check_for_update(const UpdateCheckSettings& settings, const AskYesNo& ask, const OpenAddress& open) {
    const auto offer = fetch_update_offer(settings, kAppVersion);
    if (!offer || !ask(kUpdateBoxTitle, update_question(offer->version))) return false;
    // The result reports the user's answer, not whether an address was opened.
    if (is_openable_offer(offer->url, settings.folder_url)) open(offer->url);
    return true;
}

} // namespace tavirex
