/*
 * Checks the search for a newer setup file from the page text to the browser call. The first tests
 * cover the pure steps: finding the highest version named in a page, judging whether an address
 * may be opened, and building the folder address from the server's. UpdateCheckTest then runs
 * check_for_update against a local HTTPS server, with callbacks that record the question and the
 * opened address instead of showing a box or a browser. The pages, the certificate and the server
 * are made afresh for each of its tests.
 */
#include "gui/window_frame/update_offer.h"
#include "support/local_http_server.h"
#include "support/temp_working_folder.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace tavirex {
namespace {

using namespace std::chrono_literals;

constexpr AppVersion kRunning{18, 1, 2};
constexpr std::string_view kFolder = "https://downloads.example/download/Files/Icom%207300/";

// Shortens an offer to "version file-name" for the table below, or "none". The cut by the folder's
// length relies on the address starting with the folder that was passed in.
std::string offered(std::string_view page) {
    const auto offer = find_update_offer(page, kRunning, kFolder);
    if (!offer) return "none";
    return fmt::format("{}.{}.{} {}", offer->version.major, offer->version.minor, offer->version.patch,
                       offer->url.substr(kFolder.size()));
}

TEST(UpdateOffer, TheHighestNamedVersionAboveTheRunningOneIsOffered) {
    struct Case {
        std::string page;
        std::string expected;
    };
    // Versions compare number by number, not as text: 18.1.10 lies above the running 18.1.2, and
    // 17.9.99 below it because the major number decides. Each part must fit 32 bits, so 4294967295
    // is taken and 4294967296 drops the name. The address is written anew from the parsed numbers,
    // which is why v018.02.3 comes out as v18.2.3.
    const std::vector<Case> cases = {
        {"setup_Tavirex_v18.1.10.exe setup_Tavirex_v18.2.0.exe", "18.2.0 setup_Tavirex_v18.2.0.exe"},
        {"setup_Tavirex_v18.2.0.exe setup_Tavirex_v18.1.10.exe", "18.2.0 setup_Tavirex_v18.2.0.exe"},
        {"<a href=\"setup_Tavirex_v18.1.2.exe\">setup_Tavirex_v18.1.2.exe</a>", "none"}, // the running one
        {"setup_Tavirex_v18.1.1.exe setup_Tavirex_v17.9.99.exe", "none"},
        {"setup_Tavirex_v19.0.exe setup_Tavirex_v19.0.0.1.exe", "none"}, // two or four numbers
        {"setup_Tavirex_v018.02.3.exe", "18.2.3 setup_Tavirex_v18.2.3.exe"},
        {"setup_Tavirex_v+19.0.0.exe", "19.0.0 setup_Tavirex_v19.0.0.exe"},
        {"setup_Tavirex_v-19.0.0.exe setup_Tavirex_v 19.0.0.exe setup_Tavirex_v19..0.exe", "none"},
        {"setup_Tavirex_v18.1.4294967296.exe", "none"},
        {"setup_Tavirex_v18.1.4294967295.exe", "18.1.4294967295 setup_Tavirex_v18.1.4294967295.exe"},
        {"<a href=\"setup_Tavirex_v18.3.0.exe\">setup_Tavirex_v18.3.0.exe</a>",
         "18.3.0 setup_Tavirex_v18.3.0.exe"},
        {"setup_Tavirex_vsetup_Tavirex_v19.0.0.exe",
         "19.0.0 setup_Tavirex_v19.0.0.exe"}, // resumes after a prefix
        {"setup_Tavirex_v19.0.0", "none"},    // no ".exe" after it
        // A link elsewhere counts only by its name: the address is rebuilt on the configured folder.
        {"<a href=\"http://elsewhere.example/x/setup_Tavirex_v99.0.0.exe\">",
         "99.0.0 setup_Tavirex_v99.0.0.exe"},
        {"", "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(offered(c.page), c.expected) << c.page;
}

TEST(UpdateOffer, OnlyASetupFileInTheHttpsFolderMayBeOpened) {
    const std::string folder(kFolder);
    EXPECT_TRUE(is_openable_offer(folder + "setup_Tavirex_v18.2.0.exe", folder));
    // Stricter than the page search: a leading zero is read there but refused here, since the
    // rebuilt name has none.
    EXPECT_FALSE(is_openable_offer(folder + "setup_Tavirex_v018.2.0.exe", folder));
    EXPECT_FALSE(is_openable_offer(folder + "setup_Tavirex_v18.2.0.exe?x", folder));
    EXPECT_FALSE(is_openable_offer(folder + "other.exe", folder));
    EXPECT_FALSE(is_openable_offer("https://elsewhere.example/setup_Tavirex_v18.2.0.exe", folder));
    // The address does lie in the given folder; it is the http scheme that rules it out.
    EXPECT_FALSE(
        is_openable_offer("http://downloads.example/download/Files/Icom%207300/setup_Tavirex_v18.2.0.exe",
                          "http://downloads.example/download/Files/Icom%207300/"));
}

TEST(UpdateOffer, OnlyAnHttpsServerIsAsked) {
    // Only scheme, host and port are accepted, and the download path is appended to them. A path
    // or a user name in the server address gives an empty result, as does an empty host.
    EXPECT_EQ(update_folder_url("https://127.0.0.1:8443"),
              "https://127.0.0.1:8443/download/Files/Icom%207300/");
    EXPECT_EQ(update_folder_url("http://127.0.0.1:8443"), "");
    EXPECT_EQ(update_folder_url("https://"), "");
    EXPECT_EQ(update_folder_url("https://a.example/elsewhere"), "");
    EXPECT_EQ(update_folder_url("https://user@a.example"), "");
    EXPECT_EQ(update_question({18, 2, 3}),
              "Une version plus récente (18.2.3) de l'application est disponible sur le serveur.\n\n"
              "Voulez-vous ouvrir votre navigateur pour la télécharger ?");
}

TEST(UpdateOffer, TheDefaultsComeFromTheEnvironmentWhenSet) {
    ::setenv(kUpdateServerVariable, "https://127.0.0.1:1", 1);
    ::setenv(kUpdateCaFileVariable, "/tmp/authority.pem", 1);
    const auto settings = default_update_check_settings();
    // The variable holds just the server; the folder path is added in the same way as in the test
    // above.
    EXPECT_EQ(settings.folder_url, "https://127.0.0.1:1/download/Files/Icom%207300/");
    EXPECT_EQ(settings.http.ca_file, "/tmp/authority.pem");
    EXPECT_EQ(settings.http.total_timeout, 3s);
    EXPECT_EQ(settings.http.max_body_bytes, 10u * 1024 * 1024);
    EXPECT_TRUE(settings.http.https_only);
}

// Against a local HTTPS server with a certificate of its own: which pages lead to the box, what Yes opens.
class UpdateCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder comes first because page() writes below it, and the server last because it
        // needs both the pages' root and the certificate.
        folder_.emplace();
        const auto root = folder_->path() / "www";
        page("newer",
             "<a href=\"setup_Tavirex_v18.1.2.exe\">old</a> <a href=\"setup_Tavirex_v18.2.0.exe\">new</a>");
        page("older", "setup_Tavirex_v18.1.1.exe");
        page("equal", "setup_Tavirex_v18.1.2.exe");
        page("malformed", "setup_Tavirex_v19.0.exe setup_Tavirex_v19.0.0.0.exe setup_Tavirex_v-20.0.0.exe");
        // The name is 25 characters long and replaces 25 blanks, so the page stays at exactly 10
        // MiB. "over-cap" is the same page with one more byte, so only its size can make the
        // difference.
        std::string cap(10 * 1024 * 1024, ' ');
        cap.replace(0, 25, "setup_Tavirex_v18.3.0.exe");
        page("at-cap", cap);
        page("over-cap", cap + " ");
        certificate_ = test_support::make_test_certificate(folder_->path());
        server_.emplace(root, certificate_);
    }

    void page(const std::string& name, const std::string& body) {
        const auto path = folder_->path() / "www" / name / "index.html";
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << body;
    }

    // Trusts the certificate made for this test through ca_file; a test that wants it refused
    // clears that field.
    UpdateCheckSettings settings(const std::string& folder_url) const {
        UpdateCheckSettings chosen;
        chosen.folder_url = folder_url;
        chosen.http.total_timeout = 3s;
        chosen.http.connect_timeout = 3s;
        chosen.http.max_body_bytes = 10 * kMebibyte;
        chosen.http.https_only = true;
        chosen.http.ca_file = certificate_.certificate.string();
        return chosen;
    }

    struct Run {
        std::vector<std::string> asked; // title, then text
        std::vector<std::string> opened;
        bool ended = false;
        std::chrono::milliseconds took{};
    };

    // Runs one whole check with a fixed answer to the question. The time taken spans the entire
    // call, callbacks included.
    Run check(const UpdateCheckSettings& chosen, bool answer) {
        Run run;
        const auto started = std::chrono::steady_clock::now();
        run.ended = check_for_update(
            chosen,
            [&](std::string_view title, std::string_view text) {
                // Assigned as a pair, so asked holds either nothing or exactly the title and the
                // text.
                run.asked = {std::string(title), std::string(text)};
                return answer;
            },
            [&](const std::string& url) { run.opened.push_back(url); });
        run.took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        return run;
    }

    // The two optionals are filled in SetUp. Members are destroyed in reverse order, so the server
    // goes before the folder it serves from.
    std::optional<test_support::TempWorkingFolder> folder_;
    test_support::TestCertificate certificate_;
    std::optional<test_support::LocalHttpServer> server_;
};

TEST_F(UpdateCheckTest, ANewerVersionIsOfferedAndYesOpensItsAddress) {
    const std::string folder = server_->url("/newer/");
    Run yes = check(settings(folder), true);
    EXPECT_TRUE(yes.ended);
    EXPECT_EQ(yes.asked, (std::vector<std::string>{"Mise à jour disponible", update_question({18, 2, 0})}));
    EXPECT_EQ(yes.opened, (std::vector<std::string>{folder + "setup_Tavirex_v18.2.0.exe"}));

    Run no = check(settings(folder), false);
    // Declining lets the program start as usual: the call returns false and no address is opened.
    EXPECT_FALSE(no.ended);
    EXPECT_EQ(no.asked.size(), 2u);
    EXPECT_TRUE(no.opened.empty());

    EXPECT_TRUE(check(settings(server_->url("/at-cap/")), false).asked.size() == 2u); // 10 MiB exactly
}

TEST_F(UpdateCheckTest, NothingIsAskedWithoutAUsableNewerVersion) {
    // The same page that leads to an offer in the test above, but without the authority that
    // vouches for the server's certificate.
    UpdateCheckSettings untrusted = settings(server_->url("/newer/"));
    untrusted.http.ca_file.clear();
    // The answer is always Yes, so a question asked by mistake would also show up as an opened
    // address. The last entry reaches the same port over plain http, which https_only forbids.
    for (const UpdateCheckSettings& chosen :
         {settings(server_->url("/older/")), settings(server_->url("/equal/")),
          settings(server_->url("/malformed/")), settings(server_->url("/over-cap/")),
          settings(server_->url("/status/404/")), settings(server_->url("/missing/")), untrusted,
          settings("http://127.0.0.1:" + std::to_string(server_->port()) + "/newer/")}) {
        SCOPED_TRACE(chosen.folder_url);
        const Run run = check(chosen, true);
        EXPECT_FALSE(run.ended);
        EXPECT_TRUE(run.asked.empty());
        EXPECT_TRUE(run.opened.empty());
    }
}

TEST_F(UpdateCheckTest, StartIsDelayedAtMostTheTimeLimit) {
    const Run silent = check(settings(server_->url("/silent/")), true);
    EXPECT_TRUE(silent.asked.empty());
    // The lower bound shows that the call really waited for the silent server instead of failing
    // early for some other reason.
    EXPECT_GE(silent.took, 2500ms);
    EXPECT_LT(silent.took, 6s); // the 3 s limit, with room for a loaded machine

    // Nothing listens: refused at once.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and bind picks a free one. getsockname reads it back, and closing
    // the socket leaves a port on which nobody listens.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    const Run refused =
        check(settings("https://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/x/"), true);
    EXPECT_TRUE(refused.asked.empty());
    EXPECT_LT(refused.took, 1s);
}

} // namespace
} // namespace tavirex
