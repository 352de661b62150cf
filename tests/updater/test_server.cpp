#include "updater/test_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/detached_launch.h"
#include "support/environment.h"
#include "updater/updater_config.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace kavelo::testing {
namespace {

// The server and openssl are this machine's own programs. Under Wine (the Windows build's
// tests) they are Linux programs, which want Linux paths for the files they are handed.
std::string host_path(const std::filesystem::path& path) {
#ifdef _WIN32
    using ToUnix = char* (*)(const wchar_t*);
    auto* kernel = ::GetModuleHandleW(L"kernel32.dll");
    auto* to_unix = kernel ? reinterpret_cast<ToUnix>(
                                 reinterpret_cast<void*>(::GetProcAddress(kernel, "wine_get_unix_file_name")))
                           : nullptr;
    if (to_unix) {
        if (char* unix_path = to_unix(std::filesystem::absolute(path).wstring().c_str())) {
            std::string result(unix_path);
            ::HeapFree(::GetProcessHeap(), 0, unix_path);
            return result;
        }
    }
#endif
    return path.string();
}

// Process-wide set-up for the updater, as the program's main does it: libcurl's global init
// up front only where it may not run on any thread (elsewhere the first request runs it, so
// the tests go through that road), and no proxy between the tests and their loopback server.
class UpdaterEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        for (const char* name :
             {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
            unset_env(name);
        }
        if (kavelo::updater::init_from_any_thread()) return;
        auto st = kavelo::updater::global_init();
        ASSERT_TRUE(st.ok()) << st.error();
    }
};

[[maybe_unused]] auto* const g_environment = ::testing::AddGlobalTestEnvironment(new UpdaterEnvironment);

}  // namespace

TestServer& TestServer::get() {
    static std::unique_ptr<TestServer> server(new TestServer);
    return *server;
}

TestServer::TestServer() {
    root_ = dir_ / "root";
    std::filesystem::create_directory(root_);
    cert_ = dir_ / "cert.pem";
    other_cert_ = dir_ / "other-cert.pem";
    auto port_file = dir_ / "port";
    alive_file_ = dir_ / "alive";
    write_bytes(alive_file_, "");
    std::vector<std::string> args = {host_path(KAVELO_UPDATER_SERVER_SCRIPT),
                                     "--root",
                                     host_path(root_),
                                     "--cert",
                                     host_path(cert_),
                                     "--key",
                                     host_path(dir_ / "key.pem"),
                                     "--other-cert",
                                     host_path(other_cert_),
                                     "--other-key",
                                     host_path(dir_ / "other-key.pem"),
                                     "--openssl",
                                     KAVELO_OPENSSL,
                                     "--port-file",
                                     host_path(port_file),
                                     "--alive-file",
                                     host_path(alive_file_)};
#ifndef _WIN32
    args.insert(args.end(), {"--test-pid", std::to_string(::getpid())});
#endif
    auto started = platform::launch_detached(KAVELO_PYTHON3, args);
    if (!started.ok()) throw std::runtime_error("cannot start the test HTTPS server: " + started.error());
    // Bounded wait for the server to listen (it writes its port once it does).
    for (int i = 0; i < 3000 && port_ == 0; ++i) {
        std::ifstream in(port_file);
        if (!(in >> port_)) {
            port_ = 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    if (port_ == 0) throw std::runtime_error("the test HTTPS server did not start");
}

TestServer::~TestServer() {
    // The server sees its file gone and stops by itself.
    std::error_code ec;
    std::filesystem::remove(alive_file_, ec);
}

std::string TestServer::url(std::string_view path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + "/" + std::string(path);
}

std::string TestServer::http_url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + std::string(path);
}

void TestServer::put(const std::string& name, std::string_view bytes) const {
    write_bytes(root_ / name, bytes);
}

}  // namespace kavelo::testing
