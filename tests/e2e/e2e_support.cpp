#include "e2e/e2e_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/instance_lock.h"
#include "store/data_file.h"

extern char** environ;

namespace kavelo::testing {

namespace fs = std::filesystem;

ChildProcess::ChildProcess(const Options& options) {
    int fds[2] = {-1, -1};
    if (options.with_report_pipe && ::pipe2(fds, O_CLOEXEC) != 0) return;

    // Everything the child needs is built before fork: between fork and exec only
    // async-signal-safe calls are allowed, and this process has threads.
    std::map<std::string, std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const auto eq = text.find('=');
        if (eq != std::string::npos) env[text.substr(0, eq)] = text.substr(eq + 1);
    }
    for (const auto& [name, value] : options.env) env[name] = value;
    if (options.with_report_pipe && !options.report_fd_variable.empty())
        env[options.report_fd_variable] = std::to_string(fds[1]);
    std::vector<std::string> env_texts;
    for (const auto& [name, value] : env) env_texts.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& text : env_texts) envp.push_back(text.data());
    envp.push_back(nullptr);
    std::string program = options.program.string();
    std::vector<std::string> arg_texts{program};
    for (const std::string& arg : options.args)
        arg_texts.push_back(options.with_report_pipe && arg == "{fd}" ? std::to_string(fds[1]) : arg);
    std::vector<char*> argv;
    for (std::string& text : arg_texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    const int log_fd = ::open(options.log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const int null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);

    const pid_t pid = ::fork();
    if (pid == 0) {
        if (null_fd >= 0) ::dup2(null_fd, 0);
        if (log_fd >= 0) {
            ::dup2(log_fd, 1);
            ::dup2(log_fd, 2);
        }
        // The write end stays open across exec under its own number.
        if (options.with_report_pipe) ::fcntl(fds[1], F_SETFD, 0);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    if (log_fd >= 0) ::close(log_fd);
    if (null_fd >= 0) ::close(null_fd);
    if (options.with_report_pipe) {
        ::close(fds[1]);
        report_read_fd_ = fds[0];
        ::fcntl(report_read_fd_, F_SETFL, O_NONBLOCK);
    }
    pid_ = pid;
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    if (report_read_fd_ >= 0) ::close(report_read_fd_);
}

void ChildProcess::send(int signal_number) {
    if (pid_ > 0 && !status_) ::kill(pid_, signal_number);
}

std::optional<int> ChildProcess::wait_for(std::chrono::milliseconds limit) {
    if (status_ || pid_ <= 0) return status_;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            status_ = status;
            return status_;
        }
        if (done < 0 && errno != EINTR) return std::nullopt;
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string ChildProcess::take_reports() {
    std::string out;
    if (report_read_fd_ < 0) return out;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(report_read_fd_, buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    return out;
}

std::map<std::string, std::string> files_under(const fs::path& dir) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        if (it->path().filename() == platform::INSTANCE_LOCK_FILE) continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        out[fs::relative(it->path(), dir).string()] = bytes.str();
    }
    return out;
}

Result<model::Data> read_store(const fs::path& dir) {
    std::ifstream in(dir / std::string(store::DATA_FILE), std::ios::binary);
    if (!in) return Result<model::Data>::failure("data.json cannot be opened in " + dir.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return store::parse_data(bytes.str());
}

std::vector<std::string> complete_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace kavelo::testing
