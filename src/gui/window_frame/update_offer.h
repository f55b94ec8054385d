#pragma once
// The offer of a newer version at start: the download page names the setup files
// "setup_Tavirex_v<major>.<minor>.<patch>.exe"; the highest one above the running version is offered, and
// a Yes opens its address in the browser (the program then ends). Every failure is silent.

#include "platform/app_version.h"
#include "platform/http_fetch.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavirex {

// The download server (https only) and the folder whose page lists the setup files.
inline constexpr std::string_view kUpdateServer = "https://downloads.tavirex.org";
inline constexpr std::string_view kUpdateFolderPath = "/download/Files/Icom%207300/";
// Name another server in place of kUpdateServer ("https://127.0.0.1:8443": an address that is not https
// turns the check off) and a file of authorities to trust for it.
inline constexpr const char* kUpdateServerVariable = "TAVIREX_UPDATE_SERVER";
inline constexpr const char* kUpdateCaFileVariable = "TAVIREX_UPDATE_CA_FILE";

inline constexpr std::string_view kUpdateBoxTitle = "Mise à jour disponible";

struct UpdateOffer {
    AppVersion version;
    std::string url; // the folder's address followed by the rebuilt file name
};

struct UpdateCheckSettings {
    std::string folder_url; // empty: no check
    HttpOptions http;
};

// The folder's address on a server ("https://host[:port]"); empty when the server is not an https one.
std::string update_folder_url(std::string_view server);

// The folder on kUpdateServer (or the server of TAVIREX_UPDATE_SERVER, read once), 3 s for the whole
// request, a page of at most 10 MiB, https only.
UpdateCheckSettings default_update_check_settings();

// The highest version named on the page above `running`, with its file's address on `folder_url`.
std::optional<UpdateOffer> find_update_offer(std::string_view page, AppVersion running,
                                             std::string_view folder_url);

// Whether an address may be handed to the browser: an https address in the configured folder, naming a
// setup file, and nothing else.
bool is_openable_offer(std::string_view url, std::string_view folder_url);

// Fetches the page and looks for an offer; none on any failure.
std::optional<UpdateOffer> fetch_update_offer(const UpdateCheckSettings& settings, AppVersion running);

// The question of the Yes/No box.
std::string update_question(const AppVersion& offered);

// A Yes/No question before any window exists: true for Yes.
using AskYesNo = std::function<bool(std::string_view title, std::string_view text)>;
using OpenAddress = std::function<void(const std::string& url)>;

// Whether the user chose to download a newer version (the program then ends at once).
bool check_for_update(const UpdateCheckSettings& settings, const AskYesNo& ask, const OpenAddress& open);

} // namespace tavirex
