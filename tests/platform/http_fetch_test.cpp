/*
 * Fetches from a small local server whose path prefixes choose how the same file is delivered:
 * compressed, chunked, cut short, slowly or not at all. The fixture writes one 200000-byte text
 * and serves it, and the tests compare the reply's body, failure stage and exact failure text with
 * what each delivery should give. Two tests bring their own other end: a port nobody listens on,
 * and a second server with a certificate.
 */
#include "platform/http_fetch.h"
#include "support/local_http_server.h"
#include "support/temp_working_folder.h"

#include <arpa/inet.h>
#include <atomic>
#include <filesystem>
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
using test_support::LocalHttpServer;

class HttpFetchTest : public ::testing::Test {
  protected:
    // The folder has to exist before the file is written into it and before the server is started
    // on it; the optionals let both be built here, in that order.
    void SetUp() override {
        folder_.emplace();
        content_ = make_content(200'000);
        write_file("files/data.txt", content_);
        server_.emplace(folder_->path() / "files");
    }

    // Numbered lines make each stretch of the text different, so a lost, repeated or misplaced
    // piece shows in a comparison. The loop may overshoot; the resize then cuts the last line to
    // the exact size asked for.
    static std::string make_content(std::size_t size) {
        std::string text;
        for (std::size_t i = 0; text.size() < size; ++i)
            text += "line " + std::to_string(i) + ";\n";
        text.resize(size);
        return text;
    }

    void write_file(const std::string& relative, const std::string& bytes) {
        const auto path = folder_->path() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::string url(const std::string& path) const { return server_->url(path); }

    // Declared before the server, so destroyed after it: the files outlive the server that hands
    // them out.
    std::optional<test_support::TempWorkingFolder> folder_;
    std::optional<LocalHttpServer> server_;
    std::string content_;
};

TEST_F(HttpFetchTest, WholeBodiesArriveHoweverTheyAreSent) {
    for (const std::string path : {"/data.txt", "/gzip/data.txt", "/chunked/data.txt"}) {
        SCOPED_TRACE(path);
        std::vector<HttpProgress> seen;
        HttpOptions options;
        options.on_progress = [&](const HttpProgress& progress) { seen.push_back(progress); };
        const HttpReply reply = http_get(url(path), options);
        ASSERT_TRUE(reply.ok()) << reply.failure->text;
        EXPECT_EQ(reply.body, content_);
        ASSERT_FALSE(seen.empty());
        // Only the chunked reply comes without an announced length, so only there is the expected
        // total absent.
        EXPECT_EQ(seen.back().expected.has_value(), path != "/chunked/data.txt");
        // The count is compared with the text for the plain reply alone; under compression, bytes
        // sent and bytes of text are different numbers.
        if (path == "/data.txt") {
            EXPECT_EQ(seen.back().received, content_.size());
        }
    }
}

TEST_F(HttpFetchTest, FailuresSayWhatWentWrongAndWhen) {
    // The stage tells how far the exchange got: Request for a refusal known from the status or the
    // announced length, Body for one met while bytes arrive.
    struct Case {
        std::string path;
        std::size_t cap;
        HttpStage stage;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"/status/404", 64 * kMebibyte, HttpStage::Request, "le serveur a répondu HTTP 404"},
        {"/status/503", 64 * kMebibyte, HttpStage::Request, "le serveur a répondu HTTP 503"},
        {"/missing.txt", 64 * kMebibyte, HttpStage::Request, "le serveur a répondu HTTP 404"},
        {"/half/data.txt", 64 * kMebibyte, HttpStage::Body, "réponse incomplète (connexion interrompue)"},
        // Announced length over the cap: refused before the body; unannounced or compressed: while it
        // arrives.
        {"/data.txt", 1000, HttpStage::Request, "réponse trop volumineuse (plus de 1000 octets)"},
        {"/chunked/data.txt", 1000, HttpStage::Body, "réponse trop volumineuse (plus de 1000 octets)"},
        {"/gzip/data.txt", 100'000, HttpStage::Body, "réponse trop volumineuse (plus de 100000 octets)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HttpOptions options;
        options.max_body_bytes = c.cap;
        const HttpReply reply = http_get(url(c.path), options);
        ASSERT_FALSE(reply.ok());
        EXPECT_EQ(reply.failure->stage, c.stage);
        EXPECT_EQ(reply.failure->text, c.text);
    }
}

TEST_F(HttpFetchTest, ASilentServerEndsOnTheStallOrTheOverallLimit) {
    HttpOptions stall;
    stall.low_speed_window = 1s;
    const auto started = std::chrono::steady_clock::now();
    HttpReply reply = http_get(url("/silent/"), stall);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.failure->text, "le serveur ne répond plus (moins de 100 octets/s pendant 1 s)");
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);

    HttpOptions overall;
    // Fresh options put the stall window back to its default, so the 800 ms total is what ends
    // this wait; the text gives it in seconds, 0.8.
    overall.total_timeout = 800ms;
    reply = http_get(url("/silent/"), overall);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.failure->text, "délai total dépassé (0.8 s)");
}

TEST_F(HttpFetchTest, ACancelStopsARunningTransfer) {
    std::atomic<bool> cancel{false};
    HttpOptions options;
    options.cancel = &cancel;
    // The flag is raised only once bytes have arrived, so the cancel meets a transfer under way,
    // not one yet to begin. The options hold just a pointer to the flag, which must therefore
    // outlive the call.
    options.on_progress = [&](const HttpProgress& progress) {
        if (progress.received > 0) cancel = true;
    };
    const HttpReply reply = http_get(url("/slow/data.txt"), options);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.failure->text, "téléchargement annulé");
}

TEST_F(HttpFetchTest, AClosedPortIsRefusedAtOnce) {
    // The zeroed address asks for port 0, so the system picks a free port; getsockname reads it
    // back before the socket is closed. This gives a port number without assuming that a fixed one
    // is unused.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe); // nothing listens there now
    const HttpReply reply = http_get("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/");
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.failure->text, "connexion au serveur impossible");
}

TEST_F(HttpFetchTest, HttpsChecksTheCertificateAndHttpsOnlyRefusesPlainAddresses) {
    // One certificate serves both ends: the server is started with it, and the client takes it as
    // its authority through ca_file.
    const auto certificate = test_support::make_test_certificate(folder_->path());
    LocalHttpServer secure(folder_->path() / "files", certificate);

    HttpOptions trusted;
    trusted.https_only = true;
    trusted.ca_file = certificate.certificate.string();
    HttpReply reply = http_get(secure.url("/data.txt"), trusted);
    ASSERT_TRUE(reply.ok()) << reply.failure->text;
    EXPECT_EQ(reply.body, content_);

    reply = http_get(secure.url("/data.txt")); // the system's authorities do not know the test one
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.failure->text, "certificat du serveur refusé");

    // The fixture's server speaks plain HTTP, so https_only refuses the address for its protocol,
    // even though the same file was served a moment ago over HTTPS.
    reply = http_get(url("/data.txt"), trusted);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.failure->text, "adresse refusée (protocole non permis)");
}

} // namespace
} // namespace tavirex
