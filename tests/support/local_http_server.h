/*
 * Runs a Python server as a child process and learns its port through a file in the served folder.
 * The constructor clears that file, launches the script, then polls until a port number appears,
 * so a finished object can hand out URLs at once. Giving it the certificate pair made with openssl
 * changes both the script's arguments and the scheme of those URLs. Failures along the way are
 * thrown as std::runtime_error with a text naming the step.
 */
#pragma once
// The local HTTP(S) server of tests/support/http_test_server.py, started on 127.0.0.1 for as long as the
// object lives, serving the files of a folder; and a throw-away certificate for its HTTPS mode.

#include "platform/process_launch.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#ifndef TAVIREX_TESTS_DIR
#error "TAVIREX_TESTS_DIR must name the tests folder"
#endif

namespace tavirex::test_support {

// Holds paths only: the files stay in the folder when this object goes away.
struct TestCertificate {
    std::filesystem::path certificate; // also the authority the client trusts: it signs itself
    std::filesystem::path key;
};

// A self-signed certificate for 127.0.0.1, made with openssl in `folder`.
inline TestCertificate make_test_certificate(const std::filesystem::path& folder) {
    TestCertificate made{folder / "test-cert.pem", folder / "test-key.pem"};
    // -nodes leaves the key without a passphrase, so nothing prompts for one. The subjectAltName
    // entry is what clients match an IP address against, and CA:TRUE lets the same file serve as
    // the trusted authority.
    const std::vector<std::string> arguments = {"openssl",
                                                "req",
                                                "-x509",
                                                "-newkey",
                                                "ec",
                                                "-pkeyopt",
                                                "ec_paramgen_curve:prime256v1",
                                                "-nodes",
                                                "-keyout",
                                                made.key.string(),
                                                "-out",
                                                made.certificate.string(),
                                                "-days",
                                                "2",
                                                "-subj",
                                                "/CN=127.0.0.1",
                                                "-addext",
                                                "subjectAltName=IP:127.0.0.1",
                                                "-addext",
                                                "basicConstraints=critical,CA:TRUE"};
    const auto status = run_program(arguments, std::chrono::seconds(60));
    if (!status || *status != 0) throw std::runtime_error("openssl could not make the test certificate");
    return made;
}

class LocalHttpServer {
  public:
    // The port file's name is fixed within `root`, so two servers alive at once need different
    // folders.
    explicit LocalHttpServer(const std::filesystem::path& root,
                             const std::optional<TestCertificate>& certificate = std::nullopt)
        : port_file_(root / ".port") {
        // A file left by an earlier server would be taken for this one's port. Removing one that
        // does not exist is no error.
        std::filesystem::remove(port_file_);
        std::vector<std::string> arguments = {
            "python3",     std::string(TAVIREX_TESTS_DIR) + "/support/http_test_server.py",
            "--root",      root.string(),
            "--port-file", port_file_.string()};
        if (certificate) {
            arguments.insert(arguments.end(), {"--cert", certificate->certificate.string(), "--key",
                                               certificate->key.string()});
        }
        auto started = start_program(arguments);
        if (!started) throw std::runtime_error("test server: " + started.error());
        process_.emplace(std::move(*started));
        scheme_ = certificate ? "https" : "http";
        // Comes after process_ is filled, because the wait also queries the child.
        port_ = wait_for_port();
    }
    ~LocalHttpServer() {
        if (process_) process_->kill();
    }
    // A copy would kill the same child a second time.
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" (or https), to which a path is appended.
    std::string origin() const { return scheme_ + "://127.0.0.1:" + std::to_string(port_); }
    std::string url(const std::string& path) const { return origin() + path; }

  private:
    int wait_for_port() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            // Opened afresh on each round, since the file may not exist yet; a missing or empty
            // file fails the extraction below and the loop goes on.
            std::ifstream file(port_file_);
            int port = 0;
            if (file >> port && port > 0) return port;
            // A zero wait only asks for the state, so a child that died early is reported at once
            // instead of after the 30 seconds.
            if (const ProgramStatus status = process_->wait_for(std::chrono::milliseconds(0));
                status.state != ProgramState::Running)
                throw std::runtime_error(ended_text(status));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        throw std::runtime_error("test server did not start listening");
    }

    // The meaning of `code` depends on `state`: an exit status or a signal number. The caller has
    // already ruled out Running, so the default case is left for any other ending.
    static std::string ended_text(const ProgramStatus& status) {
        switch (status.state) {
        case ProgramState::Exited:
            return "test server ended before listening, exit status " + std::to_string(status.code);
        case ProgramState::Signalled:
            return "test server ended before listening, signal " + std::to_string(status.code);
        default:
            return "test server's end was collected elsewhere before it listened";
        }
    }

    std::filesystem::path port_file_;
    std::optional<ChildProcess> process_;
    std::string scheme_;
    int port_ = 0;
};

} // namespace tavirex::test_support
