#include "updater/test_server.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "updater/updater_config.h"

extern char** environ;

namespace kavelo::testing {
namespace {

int spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

void run_or_throw(std::vector<std::string> args) {
    int pid = spawn(args);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("command failed: " + args[0]);
    }
}

void make_certificate(const std::filesystem::path& cert, const std::filesystem::path& key) {
    run_or_throw({KAVELO_OPENSSL, "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                  "-nodes", "-keyout", key.string(), "-out", cert.string(), "-days", "2", "-subj",
                  "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-batch"});
}

// Process-wide set-up for the updater: libcurl's global init, and no proxy between the
// tests and their loopback server.
class UpdaterEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        for (const char* name :
             {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
            ::unsetenv(name);
        }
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
    make_certificate(cert_, dir_ / "key.pem");
    make_certificate(other_cert_, dir_ / "other-key.pem");
    auto port_file = dir_ / "port";
    pid_ = spawn({KAVELO_PYTHON3, KAVELO_UPDATER_SERVER_SCRIPT, "--root", root_.string(), "--cert",
                  cert_.string(), "--key", (dir_ / "key.pem").string(), "--port-file", port_file.string(),
                  "--parent-pid", std::to_string(::getpid())});
    if (pid_ < 0) throw std::runtime_error("cannot start the test HTTPS server");
    // Bounded wait for the server to listen (it writes its port once it does).
    for (int i = 0; i < 1000 && port_ == 0; ++i) {
        std::ifstream in(port_file);
        if (!(in >> port_)) {
            port_ = 0;
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                throw std::runtime_error("the test HTTPS server exited at start");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    if (port_ == 0) throw std::runtime_error("the test HTTPS server did not start");
}

TestServer::~TestServer() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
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
