#pragma once
// A Redis and game servers of our own for a test: started on free loopback ports in a temporary
// folder, waited for by polling until they answer, stopped (and their folder removed) at the end.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace online_test {

// A port nobody listens on now (the kernel's pick for a socket bound to port 0).
inline int FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t size = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
    close(s);
    return ntohs(a.sin_port);
}

// Sends `request` to the port and returns what comes back (empty when nothing listens).
inline std::string Ask(int port, const std::string& request) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    std::string answer;
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        timeval wait{2, 0};
        setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        if (send(s, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
            char buffer[512];
            const ssize_t n = recv(s, buffer, sizeof buffer, 0);
            if (n > 0) answer.assign(buffer, static_cast<size_t>(n));
        }
    }
    close(s);
    return answer;
}

inline pid_t Spawn(const std::vector<std::string>& args, const std::filesystem::path& logFile) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

inline void Stop(pid_t& pid, int signal = SIGTERM) {
    if (pid <= 0) return;
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
}

// Polls `ready` every 20 ms until it holds; false after `limit` (a program that never came up).
template <class F>
bool WaitFor(F ready, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

class LocalServers {
public:
    explicit LocalServers(std::string serverProgram) : program_(std::move(serverProgram)) {
        dir_ = std::filesystem::temp_directory_path() / ("ludo_online_" + std::to_string(getpid()) + "_" + std::to_string(FreePort()));
        std::filesystem::create_directories(dir_);
    }
    ~LocalServers() {
        for (Server& s : servers_) Stop(s.pid);
        Stop(redis_);
        std::error_code ignored;
        if (!std::getenv("LUDO_KEEP_ONLINE_TEST_DIR")) std::filesystem::remove_all(dir_, ignored);
    }

    bool StartRedis() {
        redisPort_ = FreePort();
        redis_ = Spawn({"/usr/bin/redis-server", "--port", std::to_string(redisPort_), "--bind", "127.0.0.1", "--save", "",
                        "--appendonly", "yes", "--dir", dir_.string()},
                       dir_ / "redis.log");
        return redis_ > 0 && WaitFor([this] { return Ask(redisPort_, "PING\r\n").rfind("+PONG", 0) == 0; });
    }

    // Starts game server `i` (a new one, or again on its old port); true once it answers.
    bool StartServer(size_t i) {
        if (servers_.size() <= i) servers_.resize(i + 1);
        Server& s = servers_[i];
        if (!s.port) s.port = FreePort();
        s.pid = Spawn({program_, "--port", std::to_string(s.port), "--redis", "127.0.0.1:" + std::to_string(redisPort_)},
                      dir_ / ("server" + std::to_string(i) + ".log"));
        const int port = s.port;
        return s.pid > 0 && WaitFor([port] { return Ask(port, "GET /health HTTP/1.1\r\nHost: x\r\n\r\n").find(" 200 ") != std::string::npos; });
    }
    void KillServer(size_t i) { Stop(servers_[i].pid, SIGKILL); }

    std::string Url(size_t i) const { return "ws://127.0.0.1:" + std::to_string(servers_[i].port) + "/"; }
    const std::filesystem::path& dir() const { return dir_; }

private:
    struct Server {
        pid_t pid = -1;
        int port = 0;
    };
    std::string program_;
    std::filesystem::path dir_;
    pid_t redis_ = -1;
    int redisPort_ = 0;
    std::vector<Server> servers_;
};

}  // namespace online_test
