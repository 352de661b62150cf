#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "support/temp_dir.h"

namespace kavelo::testing {

// The loopback HTTPS server of this test process (tests/updater/https_server.py), with a
// self-signed certificate for 127.0.0.1 made at start. Started on first use, stopped at
// exit; each test process has its own, on its own port.
class TestServer {
public:
    static TestServer& get();
    ~TestServer();

    // https://127.0.0.1:<port>/<path>
    std::string url(std::string_view path) const;
    std::string http_url(std::string_view path) const;
    // Trust file for the server's certificate, and one for an unrelated certificate.
    const std::filesystem::path& ca_file() const { return cert_; }
    const std::filesystem::path& other_ca_file() const { return other_cert_; }
    // Publishes `bytes` as /<name>.
    void put(const std::string& name, std::string_view bytes) const;

private:
    TestServer();
    TempDir dir_;
    std::filesystem::path root_;
    std::filesystem::path cert_;
    std::filesystem::path other_cert_;
    std::filesystem::path alive_file_;
    int port_ = 0;
};

// `text` with its ASCII letters in lower case: the HTTPS client's texts differ in case
// between TLS libraries (OpenSSL here, Schannel on Windows), so tests look for words in it.
inline std::string ascii_lowercase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace kavelo::testing
